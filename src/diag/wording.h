// How the diagnostics put values into words, and say why one is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/clock.h"

namespace orvella {

struct NotSeen {
  enum Kind { TimedOut, StillRunning, Failed };

  Kind kind;
  std::string text;  // Of Failed.

  bool operator==(const NotSeen&) const = default;
};

template <class T>
using Seen = tl::expected<T, NotSeen>;

inline tl::unexpected<NotSeen> not_seen(NotSeen::Kind kind) {
  return tl::unexpected(NotSeen{kind});
}

inline tl::unexpected<NotSeen> not_seen(std::string failure) {
  return tl::unexpected(NotSeen{NotSeen::Failed, std::move(failure)});
}

std::string not_seen_reason(const NotSeen& reason);

// The value in words, or the reason why there is none.
template <class T, class Describe>
std::string seen_text(const Seen<T>& value, Describe describe) {
  return value ? std::string(describe(*value)) : not_seen_reason(value.error());
}

// Outside text on one line and within `limit` scalars; a cut is marked.
std::string clip_one_line(std::string_view text, std::size_t limit);

std::string group_thousands(std::uint64_t number);
std::string seconds_text(Millis duration);
std::string byte_size_text(std::uint64_t bytes);
std::string_view service_state_text(std::uint32_t state);

}  // namespace orvella
