#include "velkdevnode/tool.h"

#include <gmock/gmock.h>

#include <latch>

#include "velkdevnode/command_line.h"
#include "velkdevnode/fake_system.h"

namespace velkdevnode {
namespace {

using namespace std::literals;
using testing::ElementsAre;
using testing::StartsWith;

struct FakeChild : Child {
  std::array<std::string, 2> output;
  std::optional<ExitCode> code;
  std::latch closed{2};
  bool killed = false;

  size_t read(Stream stream, std::span<char> buffer) override {
    std::string& rest = output[size_t(stream)];
    const size_t size = rest.copy(buffer.data(), buffer.size());
    rest.erase(0, size);
    return size;
  }
  void close(Stream) override { closed.count_down(); }
  std::optional<ExitCode> exit_code() override {
    closed.wait();
    return code;
  }
  void kill() override { killed = true; }
};

struct Tool : testing::Test {
  std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();

  std::shared_ptr<FakeChild> give_worker() {
    auto child = std::make_shared<FakeChild>();
    system->worker = child;
    return child;
  }
};

TEST_F(Tool, RelaysLinesAndTheExitCode) {
  const auto child = give_worker();
  const std::string long_line(20000, 'x');
  child->output = {"a\r\n\n" + long_line + "\n\t\r\xEA\xB0 \xEA\xB0\x80 \\u{D}", "e\n"};
  child->code = 3010;
  EXPECT_EQ(run_tool(system, {"add", "a b.inf", "more"}).code, 3010u);
  EXPECT_EQ(system->worker_args, (Texts{"__worker", "add", "a b.inf"}));
  Texts lines = system->lines();
  EXPECT_EQ(std::erase(lines, "!e"), 1u);
  EXPECT_THAT(lines, ElementsAre("a", "", long_line, "\t\\u{D}\\u{FFFD} \\u{AC00} \\u{D}"));
}

TEST_F(Tool, KillsAWorkerAtItsLimit) {
  for (const auto& [command, limit] : {std::pair{"add", 300s}, std::pair{"purge", 90s}}) {
    const auto child = give_worker();
    const auto start = system->now();
    const Ending ending = run_tool(system, {command, "x.inf"});
    EXPECT_EQ(ending.code, 1460u);
    EXPECT_TRUE(ending.at_once && child->killed);
    EXPECT_EQ(system->now() - start, limit);
  }
  EXPECT_THAT(system->lines(),
              ElementsAre(StartsWith("A93: driver setup still running after 300 s"),
                          StartsWith("P94: removal still running after 90 s")));
}

TEST_F(Tool, WorksInProcessWithoutAWorker) {
  system->creation = tl::unexpected(1u);
  EXPECT_EQ(run_tool(system, {"add", "x.inf"}).code, 1u);
  system->worker = tl::unexpected(OsError(5));
  EXPECT_EQ(run_tool(system, {"purge"}).code, 0u);
  EXPECT_THAT(
      system->lines(),
      ElementsAre(StartsWith("A94: worker process not started (os error none)"), StartsWith("!A91"),
                  StartsWith("P95: worker process not started (os error 5)"), StartsWith("P01"),
                  StartsWith("P03")));
}

TEST(CommandLine, FollowsTheWindowsRules) {
  EXPECT_EQ(split_command_line(R"("C:\a b\" a\\b  "c ""d" e\\\"f "g\\" "")"),
            (Texts{R"(a\\b)", R"(c "d)", R"(e\"f)", R"(g\)", ""}));
  const Texts args = {"", R"(C:\새 폴더\)", R"(a\" b)", "\"", "x\ty", R"(z\)"};
  EXPECT_EQ(split_command_line(join_command_line(R"(C:\a b\t.exe)", args)), args);
}

TEST(InternalFailure, NamesOnlyTheFile) {
  EXPECT_THAT(internal_failure_message(std::source_location::current()),
              testing::MatchesRegex("X99: internal error at tool_test.cpp:[0-9]+"));
}

}  // namespace
}  // namespace velkdevnode
