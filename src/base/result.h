// Failures are values. The error is a sentence for the user or the log.
#pragma once

#include <fmt/core.h>

#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace orvella {

template <class T = void>
using Result = tl::expected<T, std::string>;

[[nodiscard]] inline tl::unexpected<std::string> fail(std::string text) {
  return tl::unexpected(std::move(text));
}

template <class... Args>
requires(sizeof...(Args) > 0)
    [[nodiscard]] tl::unexpected<std::string> fail(fmt::format_string<Args...> text,
                                                   Args&&... args) {
  return fail(fmt::format(text, std::forward<Args>(args)...));
}

}  // namespace orvella
