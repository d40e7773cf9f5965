#include "shell/commands.h"

#include <gmock/gmock.h>

#include "base/panic.h"
#include "shell/testing.h"

namespace orvella::shell {
namespace {

using testing::MatchesRegex;

struct Counter {
  int runs = 0;
};

class Commands : public testing::Test {
 protected:
  Commands() {
    table.add("gate", {"state", "on", "vad"},
              [](const AppHandle&, std::shared_ptr<Counter> state, bool, float vad) {
                ++state->runs;
                return vad;
              });
    table.add("ids", {"ids"}, [](const std::vector<std::uint64_t>& ids) { return ids; });
    table.add("nothing", [] {});
    table.add("none", [] { return std::optional<float>(); });
    table.add("refuse", []() -> Result<> { return fail("안 됩니다"); });
    table.add_pooled("work", {"text"}, "끝나지 않음: {}", [](std::string text) -> Result<Json> {
      if (text == "panic") panic("broken");
      return Json{{"text", text}};
    });
  }

  std::string call(const std::string& name, std::string_view arguments = "{}") {
    const Reply reply = call_command(table, app, name, arguments);
    return reply ? json_text(*reply) : "! " + reply.error();
  }

  CommandTable table;
  AppHandle app = std::make_shared<FakeApp>();
  std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

TEST_F(Commands, RepliesTakeTheShapeOfTheOutcome) {
  app->manage(counter);
  EXPECT_EQ(call("gate", R"({"on":true,"vad":1.4,"state":3,"extra":0})"), "1.4");
  EXPECT_EQ(call("gate", R"({"on":true,"vad":2})"), "2.0");
  EXPECT_EQ(call("gate", R"({"on":true,"vad":1e300})"), "null");
  EXPECT_EQ(call("ids", R"({"ids":[0,18446744073709551615]})"), "[0,18446744073709551615]");
  EXPECT_EQ(call("nothing", "7"), "null");
  EXPECT_EQ(call("none"), "null");
  EXPECT_EQ(call("refuse"), "! 안 됩니다");
  EXPECT_EQ(call("Gate"), "! Command Gate not found");
}

TEST_F(Commands, TheFirstBadParameterRejectsTheCall) {
  EXPECT_EQ(call("gate"), "! state `state` for command `gate` has not been registered");
  app->manage(counter);
  EXPECT_EQ(call("gate", R"({"vad":"x"})"),
            "! invalid args `on` for command `gate`: command gate missing required key on");
  EXPECT_EQ(call("gate", R"({"on":"yes","vad":"x"})"),
            "! invalid args `on` for command `gate`: invalid type: string, expected a boolean");
  EXPECT_EQ(call("gate", "[true]"),
            "! invalid args `on` for command `gate`: command gate has an argument with no name "
            "with a non-optional value");
  EXPECT_EQ(counter->runs, 0);
  for (const char* ids : {"[-1]", "[1.5]", "[18446744073709551616]", "1"}) {
    EXPECT_THAT(call("ids", fmt::format(R"({{"ids":{}}})", ids)),
                MatchesRegex("! invalid args `ids` for command `ids`: .+"));
  }
}

TEST_F(Commands, APooledBodyThatNeverReturnsCostsOneCall) {
  EXPECT_THAT(call("work", R"({"text":"panic"})"),
              MatchesRegex("! 끝나지 않음: task [0-9]+ panicked with message \"broken\""));
  EXPECT_EQ(call("work", R"({"text":"a"})"), R"({"text":"a"})");

  struct Exhausted : FakeApp {
    Result<> spawn_blocking(Task) override { return fail("no more threads"); }
  };
  app = std::make_shared<Exhausted>();
  EXPECT_THAT(call("work", R"({"text":"a"})"),
              MatchesRegex("! 끝나지 않음: task [0-9]+ was cancelled"));
}

}  // namespace
}  // namespace orvella::shell
