#include "shell/bridge.h"

#include <gmock/gmock.h>

#include "shell/testing.h"

namespace orvella::shell {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kOwnPage[] = "http://orvella.localhost/index.html";

class Bridge : public testing::Test {
 protected:
  Bridge() {
    commands.add("count", [this] { return ++runs; });
  }

  // What the page is sent in return.
  std::vector<std::string> send(std::string_view message, std::string_view source = kOwnPage) {
    receive_page_message(app, context, commands, window, source, message);
    return window->posted.exchange({});
  }

  std::string call(std::string_view command, std::string_view arguments = "{}") {
    const auto replies =
        send(fmt::format(R"({{"id":"7","command":"{}","args":{}}})", command, arguments));
    EXPECT_EQ(replies.size(), 1u);
    const Json reply = *parse_json(replies.at(0));
    return reply.contains("error") ? reply["error"].get<std::string>() : json_text(reply["value"]);
  }

  void open(std::string label) { window = std::make_shared<FakeWindow>(WindowOptions{label}); }

  AppHandle app = std::make_shared<FakeApp>();
  Context context = {.version = "1.2.3", .granted_windows = {"main", "settings"}};
  CommandTable commands;
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>(WindowOptions{"main"});
  int runs = 0;
};

TEST_F(Bridge, OnlyOurOwnOriginIsHeard) {
  const char* message = R"({"id":"1","command":"count"})";
  for (const char* source :
       {"", "about:blank", "http://orvella.localhost.example/", "http://orvella.localhost:81/",
        "http://orvella.localhost@example/", "https://example/http://orvella.localhost/"}) {
    EXPECT_THAT(send(message, source), IsEmpty()) << source;
  }
  EXPECT_THAT(send(message), ElementsAre(R"({"id":"1","value":1})"));
}

TEST_F(Bridge, MalformedMessagesDoNoHarm) {
  for (const std::string& message :
       std::vector<std::string>{"", "\xff", "null", "[]", R"({"command":"count"})",
                                R"({"id":1,"command":"count"})", std::string(100'000, '[')}) {
    EXPECT_THAT(send(message), IsEmpty());
  }
  EXPECT_THAT(send(R"({"id":"1"})"),
              ElementsAre(R"({"id":"1","error":"invalid call: missing field `command`"})"));
  EXPECT_EQ(call("count "), "Command count  not found");
  EXPECT_EQ(runs, 0);
}

TEST_F(Bridge, ShellOperationsNeedAGrant) {
  EXPECT_EQ(call("plugin:app|version"), R"("1.2.3")");
  EXPECT_EQ(call("plugin:window|title"), "Command plugin:window|title is not supported");
  for (const char* command : {"plugin:window|close", "plugin:window|", "plugin:window|set",
                              "plugin:autostart|enable", "plugin:updater|check", "plugin:"}) {
    EXPECT_EQ(call(command), fmt::format("Command {} not allowed by ACL", command));
  }
  for (const char* label : {"MAIN", "settings2", "overlay-probe1"}) {
    open(label);
    EXPECT_EQ(call("plugin:event|listen"), "Command plugin:event|listen not allowed by ACL");
    call("count");
  }
  EXPECT_EQ(runs, 3);
}

TEST_F(Bridge, APageSizesItsWindowInLogicalPixels) {
  window->monitor.scale_factor = 1.25;
  EXPECT_EQ(call("plugin:window|set_size", R"({"width":460,"height":502})"), "null");
  call("plugin:window|set_size", R"({"width":-1,"height":1e300})");
  call("plugin:window|set_size", R"({"width":460})");
  call("plugin:window|set_position", R"({"x":-1920,"y":3})");
  call("plugin:window|set_position", R"({"x":4294967296,"y":3})");
  EXPECT_THAT(window->requests.load(),
              ElementsAre("size 575x628", "size 0x32767", "position -1920,3"));
}

TEST(Pages, AnAddressFindsItsFileOrTheNearestPage) {
  constexpr EmbeddedFile kFiles[] = {{"/index.html", ""},      {"/settings.html", ""},
                                     {"/sub/index.html", ""},  {"/app.js", ""},
                                     {"/fonts/a.bin", "wOF2"}, {"/licenses/a.txt", ""}};
  const struct {
    const char *path, *key, *type;
  } cases[] = {
      {"", "/index.html", "text/html"},
      {"fonts", "/index.html", "text/html"},
      {"APP.js", "/index.html", "text/html"},
      {"settings#top", "/settings.html", "text/html"},
      {"settings.html?mode=a.js", "/settings.html", "text/html"},
      {"sub", "/sub/index.html", "text/html"},
      {"app.js", "/app.js", "text/javascript"},
      {"fonts/a.bin", "/fonts/a.bin", "application/font-woff"},
      {"licenses/a.txt", "/licenses/a.txt", "text/plain"},
  };
  for (const auto& [path, key, type] : cases) {
    const EmbeddedFile* file = find_page_file(kFiles, std::string(kPageRoot) + path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->key, key) << path;
    EXPECT_EQ(content_type(*file), type) << path;
  }
}

}  // namespace
}  // namespace orvella::shell
