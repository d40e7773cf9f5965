#include "shell/arguments.h"

#include <cmath>
#include <limits>

namespace orvella::shell {

tl::unexpected<std::string> type_mismatch(const Json& value, std::string_view expected) {
  if (value.is_number()) return fail("invalid value: {}, expected {}", json_text(value), expected);
  return fail("invalid type: {}, expected {}", value.type_name(), expected);
}

Result<bool> read_argument(const Json& value, As<bool>) {
  if (!value.is_boolean()) return type_mismatch(value, "a boolean");
  return value.get<bool>();
}

Result<double> read_argument(const Json& value, As<double>) {
  if (!value.is_number()) return type_mismatch(value, "a number");
  return value.get<double>();
}

Result<float> read_argument(const Json& value, As<float>) {
  using Limits = std::numeric_limits<float>;
  return read_argument(value, As<double>()).map([](double number) {
    if (std::abs(number) <= Limits::max()) return static_cast<float>(number);
    return number < 0 ? -Limits::infinity() : Limits::infinity();
  });
}

Result<std::int32_t> read_argument(const Json& value, As<std::int32_t>) {
  using Limits = std::numeric_limits<std::int32_t>;
  if (!value.is_number_integer() || value.get<double>() < Limits::min() ||
      value.get<double>() > Limits::max()) {
    return type_mismatch(value, "a 32-bit integer");
  }
  return value.get<std::int32_t>();
}

Result<std::uint64_t> read_argument(const Json& value, As<std::uint64_t>) {
  if (!value.is_number_integer() || value.get<double>() < 0) {
    return type_mismatch(value, "an unsigned 64-bit integer");
  }
  return value.get<std::uint64_t>();
}

Result<std::string> read_argument(const Json& value, As<std::string>) {
  if (!value.is_string()) return type_mismatch(value, "a string");
  return value.get<std::string>();
}

}  // namespace orvella::shell
