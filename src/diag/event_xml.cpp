// Windows renders every event the same way, so a few searches do in place of an XML parser.
#include <charconv>
#include <chrono>

#include "base/text.h"
#include "diag/event_log.h"

namespace orvella {
namespace {

// A missing marker gives nothing; one at the very end of the text gives an empty view. The view
// points into the text, which must outlive it.
std::optional<std::string_view> after(std::string_view text, std::string_view marker) {
  const auto at = text.find(marker);
  if (at == text.npos) return std::nullopt;
  return text.substr(at + marker.size());
}

// Looks for the closing marker only behind the opening one, so both may be the same string, as
// event_time needs for its quotes.
std::optional<std::string_view> between(std::string_view text, std::string_view open,
                                        std::string_view close) {
  const auto rest = after(text, open);
  if (!rest || !contains(*rest, close)) return std::nullopt;
  return rest->substr(0, rest->find(close));
}

std::string event_data_value(std::string_view xml, std::string_view name) {
  for (const char quote : {'\'', '"'}) {
    const std::string open = fmt::format("<Data Name={0}{1}{0}>", quote, name);
    if (!contains(xml, open)) continue;
    std::string value(between(xml, open, "</Data>").value_or(""));
    // The ampersand comes last. Were it first, an escaped "&amp;lt;" would become "&lt;" and then
    // a less-than sign, though it stands for the text "&lt;".
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&quot;", "\""},
                                            {"&apos;", "'"},
                                            {"&amp;", "&"}}) {
      value = replace_all(value, entity, character);
    }
    return value;
  }
  return {};
}

// The binary data is UTF-16LE in hexadecimal. Empty when it is missing or malformed.
std::string event_binary_text(std::string_view xml) {
  std::string_view digits = trim(between(xml, "<Binary>", "</Binary>").value_or(""));
  // Four digits make one UTF-16 unit, and each step below reads four without checking the length
  // again.
  if (digits.size() % 4 != 0) return {};
  std::u16string units;
  for (; !digits.empty(); digits.remove_prefix(4)) {
    std::uint16_t swapped = 0;
    if (std::from_chars(digits.data(), digits.data() + 4, swapped, 16).ptr != digits.data() + 4)
      return {};
    // The low byte is written first: the digits 4100 are read as 0x4100 and swapped to 0x0041, the
    // letter A.
    units += static_cast<char16_t>(swapped >> 8 | swapped << 8);
  }
  // Passing the pointer ends the text at the first zero unit, which drops a terminator stored in
  // the data.
  return from_utf16(units.c_str());
}

std::optional<std::int64_t> event_time(std::string_view xml) {
  const std::string_view quoted = after(xml, "SystemTime=").value_or("");
  if (quoted.empty()) return std::nullopt;
  const std::string_view quote = quoted.substr(0, 1);
  return parse_time_seconds(between(quoted, quote, quote).value_or(""));
}

}  // namespace

// Reads the first 19 characters and ignores a fraction or zone behind them; the time is taken as
// UTC. 1970-01-02T00:00:01 gives 86401.
std::optional<std::int64_t> parse_time_seconds(std::string_view text) {
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  bool valid = true;
  // A bad field clears the flag and counts as 0. The flag must be checked before the date is
  // converted, since month 0 is no date.
  const auto field = [&](std::size_t at, std::size_t size, unsigned lowest, unsigned highest) {
    const auto value = parse_u32(text.substr(at, size));
    valid = valid && value && *value >= lowest && *value <= highest;
    return value.value_or(0);
  };
  const std::chrono::year_month_day date(std::chrono::year(static_cast<int>(field(0, 4, 0, 9999))),
                                         std::chrono::month(field(5, 2, 1, 12)),
                                         std::chrono::day(field(8, 2, 1, 31)));
  const std::int64_t of_day =
      field(11, 2, 0, 23) * 3600 + field(14, 2, 0, 59) * 60 + field(17, 2, 0, 60);
  if (!valid) return std::nullopt;
  return std::chrono::sys_seconds(std::chrono::sys_days(date)).time_since_epoch().count() + of_day;
}

std::optional<ServiceEvent> parse_service_event(std::string_view xml) {
  // The tag name is matched without its closing bracket, since attributes may follow it; the
  // number starts behind the next bracket.
  const auto id =
      parse_u32(trim(between(after(xml, "<EventID").value_or(""), ">", "<").value_or("")));
  const auto time = event_time(xml);
  if (!id || !time) return std::nullopt;

  ServiceEvent event{
      *id, *time, {event_data_value(xml, "param1"), event_data_value(xml, "param2")}};
  if (const std::string binary = event_binary_text(xml); !binary.empty()) {
    // Audiosrv/4 gives the service Audiosrv and the state 4. Without a slash the whole text is the
    // service.
    event.service = binary.substr(0, binary.find('/'));
    event.state_code = parse_u32(trim(after(binary, "/").value_or("")));
  }
  return event;
}

}  // namespace orvella
