// UTF-8 text. Bytes, scalars and UTF-16 units are three different counts, and each name says which
// it means. A malformed sequence reads as U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvella {

bool is_valid_utf8(std::string_view bytes);
std::string to_valid_utf8(std::string_view bytes);

std::u32string to_scalars(std::string_view text);
std::string from_scalars(std::u32string_view scalars);

std::u16string to_utf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string from_utf16(std::u16string_view units);
// Nothing when there is an unpaired surrogate.
std::optional<std::string> from_utf16_strict(std::u16string_view units);

std::size_t count_scalars(std::string_view text);
std::size_t count_utf16_units(std::string_view text);

// The longest start of the text within the limit; a scalar is never split.
std::string_view clip_bytes(std::string_view text, std::size_t limit);
std::string_view clip_scalars(std::string_view text, std::size_t limit);
// clip_scalars, with "…" after a text that was cut.
std::string ellipsize(std::string_view text, std::size_t limit);

// The Unicode property White_Space, which is what "trim" and "blank" mean everywhere.
bool is_white_space(char32_t scalar);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
std::string_view trim(std::string_view text);
bool is_blank(std::string_view text);

// Unicode casing, the same in every locale.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alphanumeric(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Decimal digits after an optional plus sign, and nothing else.
std::optional<std::uint32_t> parse_u32(std::string_view text);

std::string to_ascii_lower(std::string_view text);
std::string to_ascii_upper(std::string_view text);
bool eq_ignore_ascii_case(std::string_view a, std::string_view b);

bool contains(std::string_view text, std::string_view part);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
// Keeps empty pieces, so an empty text gives one.
std::vector<std::string_view> split(std::string_view text, char separator);
std::string join(std::span<const std::string> pieces, std::string_view separator);

// In double quotes, with quotes, backslashes and control characters escaped.
std::string in_quotes(std::string_view text);

}  // namespace orvella
