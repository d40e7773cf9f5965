/*
 * Tests the parsing of https addresses, the resolving of redirect locations and the redirect rules
 * of http_fetch. A fake host takes the place of the network: it is given a list of replies and
 * records what it was asked.
 */
#include "http/http.h"

#include <gtest/gtest.h>

#include "http/testing.h"

namespace orvella {
namespace {

TEST(Url, OnlyPlainHttpsAddressesParse) {
  // Scheme and host lose their case, the missing path becomes "/", and the fragment is dropped.
  EXPECT_EQ(parse_https_url("HTTPS://Host.example:8443?q#f"),
            (HttpsUrl{"host.example", 8443, "/?q"}));
  for (const char* text :
       {"http://a/", "file:///c:/a.exe", "https://", "https://user@a/", "https://a\\@b/",
        "https://a:0/", "https://a:65536/", "https://a/\r\nx: y"}) {
    EXPECT_FALSE(parse_https_url(text)) << text;
  }
}

TEST(Url, ALocationIsResolvedAgainstTheRequest) {
  // The query holds a slash on purpose: "p" must replace the "y" of the path and not what follows
  // the query's slash.
  const HttpsUrl base{"a", 444, "/x/y?z=/1"};
  EXPECT_EQ(resolve_location(base, "/p:q"), (HttpsUrl{"a", 444, "/p:q"}));
  EXPECT_EQ(resolve_location(base, "p"), (HttpsUrl{"a", 444, "/x/p"}));
  EXPECT_EQ(resolve_location(base, "?q"), (HttpsUrl{"a", 444, "/x/y?q"}));
  // The port is not inherited with the scheme: 444 gives way to the default 443.
  EXPECT_EQ(resolve_location(base, "//b/p"), (HttpsUrl{"b", 443, "/p"}));
  EXPECT_FALSE(resolve_location(base, "http://a:444/"));
}

TEST(Http, SecretsFollowARedirectOnlyWithinTheOrigin) {
  // These differ from the origin in host, port and scheme in turn.
  for (const char* elsewhere : {"https://b/", "https://a:444/", "http://a/"}) {
    // The last reply is there to be fetched by mistake; a status of 307 after two requests shows
    // that it was not.
    FakeHost host{{HttpReply{307, "", "/next"}, HttpReply{307, "", elsewhere}, HttpReply{200}}};
    const auto reply =
        http_fetch(host.transport(), "https://a/", {.body = "log"}, Redirects::WithinOrigin, 1s);
    EXPECT_EQ(reply->status, 307) << elsewhere;
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[1].request.body, "log");
  }
}

TEST(Http, ADownloadMayMoveToAnotherHostButNeverOffHttpsOrInCircles) {
  const auto fetch = [](FakeHost host) {
    return http_fetch(host.transport(), "https://a/", {}, Redirects::ToAnyHttpsHost, 1s);
  };
  EXPECT_EQ(fetch({{HttpReply{302, "", "https://b/"}, HttpReply{200, "file"}}})->body.value(),
            "file");
  EXPECT_EQ(fetch({{HttpReply{302, "", "http://b/"}, HttpReply{200}}}).error().text,
            "error following a redirect ← the address is not https");
  // Twenty redirects are more than the limit of ten, so the limit ends the loop before the replies
  // run out.
  EXPECT_EQ(fetch({std::deque<HttpResult<HttpReply>>(20, HttpReply{302, "", "/"})}).error().text,
            "error following a redirect ← too many redirects");
}

}  // namespace
}  // namespace orvella
