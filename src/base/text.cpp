#include "base/text.h"

#include <fmt/core.h>
#include <utf8cpp/utf8.h>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace orvella {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Removes the first scalar from a text that is not empty.
char32_t take_scalar(std::string_view& text) {
  auto next = text.begin();
  std::uint32_t scalar = 0;
  if (utf8::internal::validate_next(next, text.end(), scalar) != utf8::internal::UTF8_OK) {
    text.remove_prefix(1);
    return kReplacement;
  }
  text.remove_prefix(next - text.begin());
  return scalar;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool is_valid_utf8(std::string_view bytes) { return utf8::is_valid(bytes.begin(), bytes.end()); }

std::string to_valid_utf8(std::string_view bytes) {
  return is_valid_utf8(bytes) ? std::string(bytes) : from_scalars(to_scalars(bytes));
}

std::u32string to_scalars(std::string_view text) {
  std::u32string scalars;
  while (!text.empty()) scalars += take_scalar(text);
  return scalars;
}

std::string from_scalars(std::u32string_view scalars) {
  std::string text;
  for (const char32_t scalar : scalars) {
    const bool valid = utf8::internal::is_code_point_valid(scalar);
    utf8::unchecked::append(valid ? scalar : kReplacement, std::back_inserter(text));
  }
  return text;
}

std::u16string to_utf16(std::string_view text) {
  const std::string valid = to_valid_utf8(text);
  std::u16string units;
  units.reserve(valid.size());
  utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
  return units;
}

std::string from_utf16(std::u16string_view units) {
  std::string text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t scalar = units[i];
    if (is_high_surrogate(scalar) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
      scalar = 0x10000 + ((scalar - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (is_high_surrogate(scalar) || is_low_surrogate(scalar)) {
      scalar = kReplacement;
    }
    utf8::unchecked::append(scalar, std::back_inserter(text));
  }
  return text;
}

std::optional<std::string> from_utf16_strict(std::u16string_view units) {
  std::string text = from_utf16(units);
  if (to_utf16(text) != units) return std::nullopt;
  return text;
}

std::size_t count_scalars(std::string_view text) { return to_scalars(text).size(); }

std::size_t count_utf16_units(std::string_view text) { return to_utf16(text).size(); }

std::string_view clip_bytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  while (limit > 0 && is_continuation(text[limit])) --limit;
  return text.substr(0, limit);
}

std::string_view clip_scalars(std::string_view text, std::size_t limit) {
  std::string_view rest = text;
  for (; limit > 0 && !rest.empty(); --limit) take_scalar(rest);
  return text.substr(0, text.size() - rest.size());
}

std::string ellipsize(std::string_view text, std::size_t limit) {
  const std::string_view kept = clip_scalars(text, limit);
  return std::string(kept) + (kept.size() < text.size() ? "…" : "");
}

bool is_white_space(char32_t scalar) {
  constexpr std::u32string_view kSingles = U" \x85\xA0\x1680\x2028\x2029\x202F\x205F\x3000";
  return (scalar >= 0x09 && scalar <= 0x0D) || (scalar >= 0x2000 && scalar <= 0x200A) ||
         kSingles.find(scalar) != kSingles.npos;
}

std::string_view trim_start(std::string_view text) {
  for (std::string_view rest = text; !rest.empty() && is_white_space(take_scalar(rest));) {
    text = rest;
  }
  return text;
}

std::string_view trim_end(std::string_view text) {
  std::size_t kept = 0;
  for (std::string_view rest = text; !rest.empty();) {
    if (!is_white_space(take_scalar(rest))) kept = text.size() - rest.size();
  }
  return text.substr(0, kept);
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

bool is_blank(std::string_view text) { return trim_start(text).empty(); }

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::string to_ascii_lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), ascii_lower);
  return lower;
}

std::string to_ascii_upper(std::string_view text) {
  std::string upper(text);
  std::ranges::transform(upper, upper.begin(), ascii_upper);
  return upper;
}

bool eq_ignore_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, ascii_lower, ascii_lower);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  for (std::size_t at; !from.empty() && (at = text.find(from)) != text.npos;) {
    replaced.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return replaced.append(text);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t at; (at = text.find(separator)) != text.npos; text.remove_prefix(at + 1)) {
    pieces.push_back(text.substr(0, at));
  }
  pieces.push_back(text);
  return pieces;
}

std::string join(std::span<const std::string> pieces, std::string_view separator) {
  std::string joined;
  for (const std::string& piece : pieces) {
    if (&piece != pieces.data()) joined += separator;
    joined += piece;
  }
  return joined;
}

std::string in_quotes(std::string_view text) {
  constexpr std::u32string_view kShort(U"\"\\\n\r\t\0", 6);
  constexpr std::string_view kLetters = "\"\\nrt0";
  std::string escaped = "\"";
  for (const char32_t scalar : to_scalars(text)) {
    if (const auto at = kShort.find(scalar); at != kShort.npos) {
      escaped += {'\\', kLetters[at]};
    } else if (scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F)) {
      escaped += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(scalar));
    } else {
      escaped += from_scalars({&scalar, 1});
    }
  }
  return escaped + '"';
}

}  // namespace orvella
