/*
 * Orders version texts in two separate ways. compare_versions parses both sides with
 * parse_semantic, which wants exactly three numeric core parts and ranks pre-releases, while
 * version_is_newer uses numeric_form, which takes a dotted list of numbers and no words. When
 * either side fails to parse, the first returns nothing and the second false. Word identifiers are
 * views into the caller's text, so a parsed version must not outlive it.
 */
#include "update/version.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <variant>
#include <vector>

#include "base/text.h"

namespace orvella {
namespace {

// The order of the alternatives is the rule: a number ranks below a word.
using Identifier = std::variant<std::uint64_t, std::string_view>;

struct SemanticVersion {
  std::vector<Identifier> core;
  bool released;  // It ranks above its pre-releases.
  std::vector<Identifier> pre_release;

  // Members compare in declaration order, so moving one changes the ranking. Lists compare element
  // by element and a shorter prefix ranks lower: 1.0.0-rc, then 1.0.0-rc.1, then 1.0.0.
  auto operator<=>(const SemanticVersion&) const = default;
};

std::optional<std::uint64_t> number(std::string_view digits) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses 12a, where from_chars stops early; empty text and values beyond 64 bits
  // come back as errors.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Empty when one is malformed.
std::vector<Identifier> identifiers(std::string_view text) {
  std::vector<Identifier> list;
  for (const std::string_view piece : split(text, '.')) {
    if (piece.empty() ||
        !std::ranges::all_of(piece, [](char c) { return is_ascii_alphanumeric(c) || c == '-'; })) {
      return {};
    }
    const auto value = number(piece);
    list.push_back(value ? Identifier(*value) : Identifier(piece));
  }
  return list;
}

std::optional<SemanticVersion> parse_semantic(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  // Build metadata is cut before the dash is sought, since it may hold one: 1.2.3+a-b is a
  // release. It is checked but never ranked.
  if (const auto plus = text.find('+'); plus != text.npos) {
    if (identifiers(text.substr(plus + 1)).empty()) return std::nullopt;
    text = text.substr(0, plus);
  }
  const auto dash = text.find('-');
  SemanticVersion version{identifiers(text.substr(0, dash)), dash == text.npos};
  if (!version.released) version.pre_release = identifiers(text.substr(dash + 1));
  const auto is_number = [](const Identifier& part) {
    return std::holds_alternative<std::uint64_t>(part);
  };
  if (version.core.size() != 3 || !std::ranges::all_of(version.core, is_number) ||
      (!version.released && version.pre_release.empty())) {
    return std::nullopt;
  }
  return version;
}

// Without trailing zeros, so that 1.5 and 1.5.0 are the same.
std::optional<std::vector<std::uint64_t>> numeric_form(std::string_view text) {
  text = trim(text);
  while (text.starts_with('v')) text.remove_prefix(1);
  std::vector<std::uint64_t> places;
  for (std::string_view piece : split(text, '.')) {
    piece = trim(piece);
    const auto value = number(piece.substr(piece.starts_with('+') ? 1 : 0));
    if (!value) return std::nullopt;
    places.push_back(*value);
  }
  while (!places.empty() && places.back() == 0) places.pop_back();
  // 0.0 becomes an empty list, which is still a value and ranks below 0.1.
  return places;
}

}  // namespace

std::optional<std::strong_ordering> compare_versions(std::string_view a, std::string_view b) {
  const auto first = parse_semantic(a);
  const auto second = parse_semantic(b);
  if (!first || !second) return std::nullopt;
  return *first <=> *second;
}

bool version_is_newer(std::string_view a, std::string_view b) {
  const auto first = numeric_form(a);
  const auto second = numeric_form(b);
  return first && second && *first > *second;
}

}  // namespace orvella
