// The only kind of address that this program asks: https, a plain host name, no credentials.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvella {

struct HttpsUrl {
  std::string host;  // In lower case.
  std::uint16_t port = 443;
  std::string target;  // The path and the query.

  bool operator==(const HttpsUrl&) const = default;
};

Result<HttpsUrl> parse_https_url(std::string_view text);

// Where a Location header that answered `base` points.
Result<HttpsUrl> resolve_location(const HttpsUrl& base, std::string_view location);

}  // namespace orvella
