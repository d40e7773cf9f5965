/*
 * Turns the text of an update feed into a Release, or into nothing when its version is not newer
 * than the running one.
 */
#include "update/feed.h"

#include "base/json.h"
#include "update/version.h"

namespace orvella {

Result<std::optional<Release>> read_feed(std::string_view text, std::string_view running) {
  const auto feed = parse_json(text);
  if (!feed) return fail("the feed is malformed: {}", feed.error());
  const auto version = string_member(*feed, "version");
  const auto url = string_member(*feed, "url");
  const auto signature = string_member(*feed, "signature");
  // Only the notes may be missing. The other three are required even when the version turns out to
  // be old.
  if (!version || !url || !signature) return fail("the feed lacks its version, url or signature");

  const auto order = compare_versions(*version, running);
  if (!order) return fail("the feed's version is not a semantic version");
  // No error: with 1.2.0 running, a feed that offers 1.2.0 or 1.1.9 gives an empty optional.
  if (*order <= 0) return std::nullopt;
  // The pages put their own "v" in front.
  return Release{version->substr(version->starts_with('v') ? 1 : 0), string_member(*feed, "notes"),
                 *url, *signature};
}

}  // namespace orvella
