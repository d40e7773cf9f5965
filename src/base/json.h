// Reading and writing JSON without exceptions.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"
#include "base/result.h"

namespace orvella {

// Exactly one value, nested at most 128 deep. Safe for any bytes.
Result<Json> parse_json(std::string_view text);

// Malformed UTF-8 in a string is written as U+FFFD, a number that is not finite as null.
std::string json_text(const Json& value);
// The same with one member to a line, indented by two blanks a level.
std::string pretty_json_text(const Json& value);

// A 32-bit float that is written in its own shortest form: 1.4, not 1.399999976158142.
Json json_float(float value);

// Nothing unless `object` is an object with a string under that key.
std::optional<std::string> string_member(const Json& object, const char* key);

template <class T>
Json json_or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

}  // namespace orvella
