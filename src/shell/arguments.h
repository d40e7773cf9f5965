// How command arguments are read from JSON and replies written to it. A feature adds an argument
// type with an overload of read_argument beside the type, and a reply type with a to_json.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace orvella::shell {

template <class T>
struct As {};

// The error describes the mismatch.
Result<bool> read_argument(const Json& value, As<bool>);
Result<float> read_argument(const Json& value, As<float>);
Result<double> read_argument(const Json& value, As<double>);
Result<std::int32_t> read_argument(const Json& value, As<std::int32_t>);
Result<std::uint64_t> read_argument(const Json& value, As<std::uint64_t>);
Result<std::string> read_argument(const Json& value, As<std::string>);

tl::unexpected<std::string> type_mismatch(const Json& value, std::string_view expected);

template <class T>
Result<std::vector<T>> read_argument(const Json& value, As<std::vector<T>>) {
  if (!value.is_array()) return type_mismatch(value, "a sequence");
  std::vector<T> items;
  for (const Json& element : value) {
    auto item = read_argument(element, As<T>());
    if (!item) return fail(item.error());
    items.push_back(std::move(*item));
  }
  return items;
}

// One member of an object, for the read_argument of a record.
template <class T>
Result<T> read_member(const Json& object, const char* key) {
  if (!object.is_object()) return type_mismatch(object, "a map");
  const auto found = object.find(key);
  if (found == object.end()) return fail("missing field `{}`", key);
  return read_argument(*found, As<T>());
}

// What a call resolves with, or the text that it rejects with.
using Reply = Result<Json>;

template <class T>
Reply to_reply(const T& value) {
  return Reply(tl::in_place, Json(value));
}

inline Reply to_reply(float value) { return to_reply(json_float(value)); }

template <class T>
Reply to_reply(const std::optional<T>& value) {
  return value ? to_reply(*value) : to_reply(nullptr);
}

template <class T>
Reply to_reply(const Result<T>& outcome) {
  if (!outcome) return fail(outcome.error());
  if constexpr (std::is_void_v<T>) {
    return to_reply(nullptr);
  } else {
    return to_reply(*outcome);
  }
}

}  // namespace orvella::shell
