#include <windows.h>
#include <winhttp.h>

#include <algorithm>

#include "base/channel.h"
#include "base/product.h"
#include "base/system_win.h"
#include "base/text.h"
#include "base/thread.h"
#include "http/http.h"
#include "win/handle.h"

namespace orvella {
namespace {

using Internet = win::Owned<HINTERNET, WinHttpCloseHandle>;

tl::unexpected<HttpError> last_error() {
  const DWORD code = GetLastError();
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      return tl::unexpected(http_timed_out());
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return tl::unexpected(HttpError{"the host name was not found"});
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return tl::unexpected(HttpError{"the host could not be reached"});
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return tl::unexpected(HttpError{"the host's certificate or encryption was refused"});
    default:
      return tl::unexpected(HttpError{fmt::format("WinHTTP error {}", code)});
  }
}

std::string header(HINTERNET request, DWORD which) {
  DWORD bytes = 0;
  WinHttpQueryHeaders(request, which, nullptr, nullptr, &bytes, nullptr);
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (bytes == 0 || !WinHttpQueryHeaders(request, which, nullptr, text.data(), &bytes, nullptr))
    return {};
  return win::narrow(text.c_str());
}

HttpResult<std::string> read_body(HINTERNET request, Millis deadline) {
  std::string body;
  while (monotonic_now() < deadline) {
    // A read waits until its buffer is full, so ask only for what is there.
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) return last_error();
    if (available == 0) {
      const auto promised = parse_u32(header(request, WINHTTP_QUERY_CONTENT_LENGTH));
      if (promised && body.size() < *promised)
        return tl::unexpected(HttpError{"the reply was cut off"});
      return body;
    }
    const std::size_t held = body.size();
    body.resize(held + available);
    if (!WinHttpReadData(request, body.data() + held, available, &available)) return last_error();
    body.resize(held + available);
  }
  return tl::unexpected(http_timed_out());
}

// `on_head` gets the reply as it stands should its body never arrive.
HttpResult<HttpReply> exchange(const HttpsUrl& url, const HttpRequest& message, Millis deadline,
                               const std::function<void(const HttpReply&)>& on_head) {
  const Internet session(
      WinHttpOpen(win::wide(fmt::format("{}/{}", kProductName, kProductVersion)).c_str(),
                  WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, nullptr, nullptr, 0));
  const int left = static_cast<int>(std::max(deadline - monotonic_now(), 1ms).count());
  if (!session || !WinHttpSetTimeouts(session.get(), left, left, left, left)) return last_error();

  const Internet connection(
      WinHttpConnect(session.get(), win::wide(url.host).c_str(), url.port, 0));
  if (!connection) return last_error();
  const Internet request(WinHttpOpenRequest(connection.get(), message.body ? L"POST" : L"GET",
                                            win::wide(url.target).c_str(), nullptr, nullptr,
                                            nullptr, WINHTTP_FLAG_SECURE));
  DWORD unwanted =
      WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION | WINHTTP_DISABLE_COOKIES;
  if (!request || !WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &unwanted,
                                    sizeof unwanted)) {
    return last_error();
  }

  std::wstring headers;
  for (const auto& [name, value] : message.headers)
    headers += win::wide(fmt::format("{}: {}\r\n", name, value));
  void* body = message.body ? const_cast<char*>(message.body->data()) : nullptr;
  const auto size = static_cast<DWORD>(message.body ? message.body->size() : 0);
  if (!WinHttpSendRequest(request.get(), headers.empty() ? nullptr : headers.c_str(),
                          static_cast<DWORD>(headers.size()), body, size, size, 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr)) {
    return last_error();
  }

  HttpReply reply{
      static_cast<int>(parse_u32(header(request.get(), WINHTTP_QUERY_STATUS_CODE)).value_or(0)),
      tl::unexpected(http_timed_out()), header(request.get(), WINHTTP_QUERY_LOCATION)};
  on_head(reply);
  reply.body = read_body(request.get(), deadline);
  return reply;
}

}  // namespace

// WinHTTP limits each step but not their sum, and a host that drips bytes never trips a step's
// limit. So the exchange runs on a thread that is left to finish alone once the deadline passes.
HttpResult<HttpReply> system_http_transport(const HttpsUrl& url, const HttpRequest& request,
                                            Millis deadline) {
  auto [sender, progress] = make_channel<HttpResult<HttpReply>>();
  const auto started =
      spawn_thread("velk-http", [url, request, deadline, report = std::move(sender)] {
        report.send(
            exchange(url, request, deadline, [&](const HttpReply& head) { report.send(head); }));
      });
  if (!started) return tl::unexpected(HttpError{started.error()});

  HttpResult<HttpReply> latest = tl::unexpected(http_timed_out());
  while (auto news = progress.receive_within(deadline - monotonic_now())) latest = std::move(*news);
  return latest;
}

}  // namespace orvella
