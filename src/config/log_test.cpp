#include "config/log.h"

#include <gtest/gtest.h>

#include <regex>

#include "config/testing.h"

namespace orvella {
namespace {

TEST(Log, ACallIsOneLineWhateverItsTagAndTextHold) {
  const TestLog log;
  log_line("a\nb", "c\r\nd\n\re");
  const std::string line = log.text();
  EXPECT_TRUE(
      std::regex_match(line.substr(0, 19), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  EXPECT_EQ(line.substr(19), " [a ⏎ b] c ⏎ d ⏎  ⏎ e\n");
}

TEST(Log, RotatesAtItsLimitAndKeepsOneOlderFile) {
  const TestLog log;
  const Path older = log.path().parent_path() / "log.1.txt";
  ASSERT_TRUE(write_file(older, "oldest"));
  ASSERT_TRUE(write_file(log.path(), std::string(204'799, '.')));
  log_line("t", "first");
  EXPECT_EQ(read_file(older).value_or(""), "oldest");

  ASSERT_TRUE(write_file(log.path(), std::string(204'800, '.')));
  log_line("t", "second");
  EXPECT_EQ(read_file(older).value_or("").size(), 204'800u);
  EXPECT_EQ(log.text().substr(19), " [t] second\n");
}

TEST(Log, AFailedRotationLosesNoLine) {
  const TestLog log;
  ASSERT_TRUE(create_folder(rotated_log_path(log.path())));
  ASSERT_TRUE(write_file(log.path(), std::string(204'800, '.')));
  log_line("t", "kept");
  EXPECT_TRUE(log.text().ends_with("[t] kept\n"));
  EXPECT_TRUE(std::filesystem::is_directory(rotated_log_path(log.path())));
}

TEST(Log, AnErrorChainDropsEmptyAndEchoedCauses) {
  using Chain = std::vector<std::string>;
  EXPECT_EQ(error_chain_text(Chain{"A", "A", "B"}), "A ← B");
  EXPECT_EQ(error_chain_text(Chain{"A", "", "A"}), "A ← A");
  EXPECT_EQ(error_chain_text(Chain{"e", "1", "2", "3", "4", "5", "6", "7", "8", "9"}),
            "e ← 1 ← 2 ← 3 ← 4 ← 5 ← 6 ← 7 ← 8");
}

}  // namespace
}  // namespace orvella
