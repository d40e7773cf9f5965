// The update feed, as docs/releasing.md describes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvella {

struct Release {
  std::string version;
  std::optional<std::string> notes;
  std::string url;
  std::string signature;
};

// Nothing when what the feed offers is not newer than `running`.
Result<std::optional<Release>> read_feed(std::string_view text, std::string_view running);

}  // namespace orvella
