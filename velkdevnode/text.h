// Letter case, white space and UTF-16. A std::string holds UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkdevnode {

std::string ascii_lower(std::string_view text);

// Removes Unicode white space from both ends.
std::string_view trim(std::string_view text);

// Nothing when there is an unpaired surrogate.
std::optional<std::string> to_utf8(std::u16string_view units);

// An unpaired surrogate becomes U+FFFD.
std::string to_utf8_lossy(std::u16string_view units);

// Whether `name` is a visible file name without folder or drive that ends in `extension`.
bool is_plain_file_name(std::string_view name, std::string_view extension);

}  // namespace velkdevnode
