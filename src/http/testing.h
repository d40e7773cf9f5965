// A scripted web host for unit tests.
#pragma once

#include <deque>
#include <vector>

#include "http/http.h"

namespace orvella {

struct FakeHost {
  struct Asked {
    std::string address;  // Host and target.
    HttpRequest request;
  };

  HttpTransport transport() {
    return
        [this](const HttpsUrl& url, const HttpRequest& request, Millis) -> HttpResult<HttpReply> {
          asked.push_back({url.host + url.target, request});
          if (replies.empty()) return tl::unexpected(HttpError{"no reply was scripted"});
          auto reply = std::move(replies.front());
          replies.pop_front();
          return reply;
        };
  }

  std::deque<HttpResult<HttpReply>> replies;
  std::vector<Asked> asked;
};

}  // namespace orvella
