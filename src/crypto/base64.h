// Base64 with the standard alphabet and full padding (RFC 4648).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvella {

// Checks the whole text without decoding it. Nothing when it is malformed.
std::optional<std::size_t> base64_decoded_size(std::string_view text);

std::optional<std::string> base64_decode(std::string_view text);

}  // namespace orvella
