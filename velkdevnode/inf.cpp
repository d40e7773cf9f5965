#include "velkdevnode/inf.h"

#include <utf8cpp/utf8.h>

#include <algorithm>

#include "velkdevnode/system.h"
#include "velkdevnode/text.h"

namespace velkdevnode {
namespace {

// The little-endian code unit of one or two bytes that `bytes` begins with.
char16_t first_unit(std::string_view bytes, size_t unit_size) {
  const uint8_t low = bytes[0];
  const uint8_t high = unit_size == 2 ? bytes[1] : 0;
  return high << 8 | low;
}

std::optional<std::string> decode(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string units;
    for (size_t at = 2; at < bytes.size(); at += 2) units += first_unit(bytes.substr(at), 2);
    return to_utf8(units);
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (!utf8::is_valid(bytes.begin(), bytes.end())) return std::nullopt;
  return std::string(bytes);
}

std::string_view unquote(std::string_view value) {
  value = trim(value);
  while (value.starts_with('"')) value.remove_prefix(1);
  while (value.ends_with('"')) value.remove_suffix(1);
  return trim(value);
}

// An id may hold any visible character but a comma; an INF also ends it at a quote or a comment.
bool is_hardware_id_character(char16_t unit) {
  return unit > ' ' && unit != ',' && unit != '"' && unit != ';';
}

bool holds_whole_id(std::string_view lower_bytes, size_t unit_size) {
  std::string id;
  for (char c : ascii_lower(kHardwareId)) id.append(1, c).append(unit_size - 1, '\0');

  for (size_t at = lower_bytes.find(id); at != id.npos; at = lower_bytes.find(id, at + 1)) {
    const std::string_view rest = lower_bytes.substr(at + id.size());
    if (rest.size() < unit_size || !is_hardware_id_character(first_unit(rest, unit_size))) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> read_catalog_name(std::string_view bytes) {
  const auto text = decode(bytes);
  if (!text) return std::nullopt;

  std::optional<std::string_view> plain, amd64;
  bool in_version = false;
  for (std::string_view rest = *text; !rest.empty();) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    line = trim(line.substr(0, line.find(';')));

    if (line.starts_with('[')) {
      in_version = ascii_lower(line) == ascii_lower("[Version]");
    } else if (const size_t equals = line.find('='); in_version && equals != line.npos) {
      const std::string key = ascii_lower(trim(line.substr(0, equals)));
      const std::string_view value = unquote(line.substr(equals + 1));
      if (key == ascii_lower("CatalogFile")) plain = value;
      if (key == ascii_lower("CatalogFile.NTamd64")) amd64 = value;
    }
  }

  const std::string_view name = amd64.value_or(plain.value_or(""));
  if (!is_plain_file_name(name, ".cat")) return std::nullopt;
  return std::string(name);
}

bool mentions_our_hardware_id(std::string_view bytes) {
  const std::string lower = ascii_lower(bytes);
  return holds_whole_id(lower, 1) || holds_whole_id(lower, 2);
}

}  // namespace velkdevnode
