#include "velkdevnode/text.h"

#include <utf8cpp/utf8.h>

#include <iterator>

namespace velkdevnode {
namespace {

constexpr std::string_view kWhiteSpace[] = {
    "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

// Returns whether every surrogate was paired.
bool append_utf8(std::u16string_view units, std::string& text) {
  bool valid = true;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t value = units[i];
    if ((value & 0xFC00) == 0xD800 && i + 1 < units.size() && (units[i + 1] & 0xFC00) == 0xDC00) {
      value = 0x10000 + ((value & 0x3FF) << 10) + (units[++i] & 0x3FF);
    } else if ((value & 0xF800) == 0xD800) {
      value = 0xFFFD;
      valid = false;
    }
    utf8::unchecked::append(value, std::back_inserter(text));
  }
  return valid;
}

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  }
  return lower;
}

std::string_view trim(std::string_view text) {
  size_t before;
  do {
    before = text.size();
    for (std::string_view space : kWhiteSpace) {
      if (text.starts_with(space)) text.remove_prefix(space.size());
      if (text.ends_with(space)) text.remove_suffix(space.size());
    }
  } while (text.size() != before);
  return text;
}

std::optional<std::string> to_utf8(std::u16string_view units) {
  std::string text;
  if (!append_utf8(units, text)) return std::nullopt;
  return text;
}

std::string to_utf8_lossy(std::u16string_view units) {
  std::string text;
  append_utf8(units, text);
  return text;
}

bool is_plain_file_name(std::string_view name, std::string_view extension) {
  // Windows would cut the name short at a NUL.
  return !name.starts_with('.') && name.find_first_of("\\/:") == name.npos &&
         name.find('\0') == name.npos && ascii_lower(name).ends_with(extension);
}

}  // namespace velkdevnode
