#include "velkdevnode/output.h"

#include <fmt/core.h>

namespace velkdevnode {
namespace {

// Takes one character, or the longest start of one (as U+FFFD), off the front of `text`.
char32_t take_character(std::string_view& text) {
  const uint8_t lead = text.front();
  text.remove_prefix(1);
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead > 0xF4) return 0xFFFD;

  int missing = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t value = lead & (0x3F >> missing);
  // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
  uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  for (; missing > 0; --missing, low = 0x80, high = 0xBF) {
    const uint8_t next = text.empty() ? 0 : text.front();
    if (next < low || next > high) return 0xFFFD;
    value = value << 6 | (next & 0x3F);
    text.remove_prefix(1);
  }
  return value;
}

}  // namespace

void Console::print_line(std::string_view message) {
  write(Stream::kOut, format_tool_line(message) + '\n');
}

void Console::print_error_line(std::string_view message) {
  write(Stream::kError, format_tool_line(message) + '\n');
}

void Console::print_relayed_line(Stream stream, std::string_view text) {
  write(stream, sanitize_output_line(text) + '\n');
}

std::string format_tool_line(std::string_view message) {
  return sanitize_output_line(fmt::format("velkdevnode {}", message));
}

std::string sanitize_output_line(std::string_view text) {
  std::string line;
  while (!text.empty()) {
    const uint32_t value = take_character(text);
    if (value == '\t' || (value >= 0x20 && value <= 0x7E)) {
      line += static_cast<char>(value);
    } else {
      line += fmt::format("\\u{{{:X}}}", value);
    }
  }
  return line;
}

ErrorCode error_code_from_last_error(uint32_t last_error) {
  return static_cast<int32_t>(last_error) > 0 ? 0x80070000 | (last_error & 0xFFFF) : last_error;
}

std::string format_error_code(ErrorCode code) { return fmt::format("0x{:08X}", code); }

std::string os_error_text(OsError error) { return error ? std::to_string(*error) : "none"; }

std::string internal_failure_message(const std::source_location& where) {
  const std::string_view path = where.file_name();
  return fmt::format("X99: internal error at {}:{}", path.substr(path.find_last_of("\\/") + 1),
                     where.line());
}

}  // namespace velkdevnode
