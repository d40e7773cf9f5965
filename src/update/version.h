// Ordering versions.
#pragma once

#include <compare>
#include <optional>
#include <string_view>

namespace orvella {

// By the precedence of Semantic Versioning 2.0; a leading "v" is allowed. Nothing when either text
// is not such a version.
std::optional<std::strong_ordering> compare_versions(std::string_view a, std::string_view b);

// The stricter test for interrupting the user: both are plain dotted numbers, so a pre-release
// never passes.
bool version_is_newer(std::string_view a, std::string_view b);

}  // namespace orvella
