// Reads the little that the tool needs from the bytes of an INF file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkdevnode {

// The catalog that [Version] names, if the file decodes and that is a plain file name.
std::optional<std::string> read_catalog_name(std::string_view bytes);

// Whether our hardware id, and not just a longer one that begins like it, occurs in the file.
bool mentions_our_hardware_id(std::string_view bytes);

}  // namespace velkdevnode
