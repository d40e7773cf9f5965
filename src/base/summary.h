// A list of names, shortened to fit on one line.
#pragma once

#include <fmt/core.h>

#include <optional>
#include <span>
#include <string>

namespace orvella {

// The first two names and a count of the rest; nothing for an empty list.
inline std::optional<std::string> summarize_names(std::span<const std::string> names) {
  if (names.empty()) return std::nullopt;
  if (names.size() == 1) return names[0];
  if (names.size() == 2) return fmt::format("{} · {}", names[0], names[1]);
  return fmt::format("{} · {} 외 {}개", names[0], names[1], names.size() - 2);
}

}  // namespace orvella
