// The HTTPS client of the updater and the problem report.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/result.h"
#include "http/url.h"

namespace orvella {

struct HttpError {
  std::string text;
  bool timed_out = false;
};

// In English whatever the language of Windows, because callers look for these words.
inline HttpError http_timed_out() { return {"operation timed out", true}; }

template <class T>
using HttpResult = tl::expected<T, HttpError>;

struct HttpRequest {
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;  // With one it is a POST, else a GET.
};

struct HttpReply {
  int status = 0;
  HttpResult<std::string> body;  // It may fail after the status has arrived.
  std::string location;

  [[nodiscard]] bool succeeded() const { return status >= 200 && status <= 299; }
};

// One request, following no redirect, that ends by the deadline on monotonic_now.
using HttpTransport =
    std::function<HttpResult<HttpReply>(const HttpsUrl&, const HttpRequest&, Millis deadline)>;

// WinHTTP: certificates checked, the system's proxy, no cookies and no automatic log-in.
HttpResult<HttpReply> system_http_transport(const HttpsUrl& url, const HttpRequest& request,
                                            Millis deadline);

enum class Redirects {
  ToAnyHttpsHost,
  // For a request that carries secrets. Any other redirect comes back as the reply.
  WithinOrigin,
};

// The limit is on the whole exchange, redirects and body included.
HttpResult<HttpReply> http_fetch(const HttpTransport& transport, std::string_view address,
                                 HttpRequest request, Redirects redirects, Millis limit);

}  // namespace orvella
