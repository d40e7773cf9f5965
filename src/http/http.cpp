/*
 * Sends a request through the given transport and follows redirects itself, one transport call per
 * hop. Errors come back as a chain of what was being done and its cause.
 */
#include "http/http.h"

#include "config/log.h"

namespace orvella {
namespace {

constexpr int kMaxRedirects = 10;

// After the other redirects the body is dropped, which turns a POST into a GET.
bool keeps_body(int status) { return status == 307 || status == 308; }

bool is_redirect(const HttpReply& reply) {
  return ((reply.status >= 301 && reply.status <= 303) || keeps_body(reply.status)) &&
         !reply.location.empty();
}

tl::unexpected<HttpError> failed(const char* what, const HttpError& cause) {
  const std::string chain[] = {what, cause.text};
  return tl::unexpected(HttpError{error_chain_text(chain), cause.timed_out});
}

}  // namespace

HttpResult<HttpReply> http_fetch(const HttpTransport& transport, std::string_view address,
                                 HttpRequest request, Redirects redirects, Millis limit) {
  // Fixed once, so a slow hop leaves less time for the next ones.
  const Millis deadline = monotonic_now() + limit;
  auto url = parse_https_url(address);
  if (!url) return failed("error building the request", {url.error()});

  // Allows ten redirects, thus eleven requests; a redirect in the eleventh reply ends in the error
  // below.
  for (int followed = 0; followed <= kMaxRedirects; ++followed) {
    auto reply = transport(*url, request, deadline);
    if (!reply) return failed("error sending the request", reply.error());
    // The reply is still returned, so the caller can read its status.
    if (!reply->body) reply->body = failed("error reading the reply", reply->body.error());
    if (!is_redirect(*reply)) return reply;

    const auto next = resolve_location(*url, reply->location);
    const bool same_origin = next && next->host == url->host && next->port == url->port;
    // Tested before the error of `next`, so within an origin an unusable location also gives back
    // the reply.
    if (redirects == Redirects::WithinOrigin && !same_origin) return reply;
    if (!next) return failed("error following a redirect", {next.error()});
    if (!keeps_body(reply->status)) request.body.reset();
    url = next;
  }
  return failed("error following a redirect", {"too many redirects"});
}

}  // namespace orvella
