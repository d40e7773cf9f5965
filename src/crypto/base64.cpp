#include "crypto/base64.h"

#include <algorithm>

#include "base/text.h"

namespace orvella {

std::optional<std::size_t> base64_decoded_size(std::string_view text) {
  const std::string_view digits = text.substr(0, text.find_last_not_of('=') + 1);
  const auto is_digit = [](char c) { return is_ascii_alphanumeric(c) || c == '+' || c == '/'; };
  if (text.size() % 4 != 0 || text.size() - digits.size() > 2 ||
      !std::ranges::all_of(digits, is_digit)) {
    return std::nullopt;
  }
  return digits.size() * 3 / 4;
}

std::optional<std::string> base64_decode(std::string_view text) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (!base64_decoded_size(text)) return std::nullopt;
  std::string bytes;
  unsigned bits = 0;
  int held = 0;
  for (const char digit : text.substr(0, text.find('='))) {
    bits = bits << 6 | static_cast<unsigned>(kAlphabet.find(digit));
    held += 6;
    if (held >= 8) bytes += static_cast<char>(bits >> (held -= 8));
  }
  return bytes;
}

}  // namespace orvella
