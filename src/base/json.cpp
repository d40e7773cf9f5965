#include "base/json.h"

#include <charconv>
#include <cmath>

namespace orvella {
namespace {

constexpr int kMaxDepth = 128;

// The library parses any depth, but copies and compares by recursion.
bool nests_too_deep(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      in_string = c != '"';
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The library's own digits are not always the shortest.
std::string number_text(double value) {
  if (!std::isfinite(value)) return "null";
  std::string text = fmt::format("{}", value);
  if (text.find_first_of(".e") == text.npos) text += ".0";
  return text;
}

std::string leaf_text(const Json& value) {
  if (value.is_number_float()) return number_text(value.get<double>());
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// `line_start` is a line feed and the indentation so far; empty for the compact form.
void write(std::string& out, const Json& value, const std::string& line_start) {
  if (!value.is_structured() || value.empty()) {
    out += leaf_text(value);
    return;
  }
  const bool pretty = !line_start.empty();
  const std::string member_start = pretty ? line_start + "  " : "";
  out += value.is_object() ? '{' : '[';
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (member != value.begin()) out += ',';
    out += member_start;
    if (value.is_object()) out += leaf_text(member.key()) + (pretty ? ": " : ":");
    write(out, *member, member_start);
  }
  out += line_start + (value.is_object() ? '}' : ']');
}

}  // namespace

Result<Json> parse_json(std::string_view text) {
  // The library would take a zero byte for the end of the text.
  if (text.find('\0') != text.npos) return fail("zero byte in JSON text");
  if (nests_too_deep(text)) return fail("recursion limit exceeded");
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return fail("malformed JSON text");
  return Result<Json>(tl::in_place, std::move(value));
}

std::string json_text(const Json& value) {
  std::string text;
  write(text, value, "");
  return text;
}

std::string pretty_json_text(const Json& value) {
  std::string text;
  write(text, value, "\n");
  return text;
}

std::optional<std::string> string_member(const Json& object, const char* key) {
  const auto member = object.find(key);
  if (member == object.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

Json json_float(float value) {
  const std::string digits = fmt::format("{}", value);
  double widened = value;
  std::from_chars(digits.data(), digits.data() + digits.size(), widened);
  return widened;
}

}  // namespace orvella
