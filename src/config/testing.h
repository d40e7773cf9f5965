// A log and settings of their own, for the unit tests of any feature.
#pragma once

#include <memory>
#include <string>

#include "base/testing.h"
#include "base/text.h"
#include "config/config_state.h"
#include "config/log.h"

namespace orvella {

// Collects the log for as long as it lives.
class TestLog {
 public:
  TestLog() { set_log_file(path()); }
  ~TestLog() { set_log_file(std::nullopt); }

  [[nodiscard]] Path path() const { return folder_ / kLogFileName; }
  [[nodiscard]] std::string text() const { return read_file(path()).value_or(""); }
  [[nodiscard]] bool has(std::string_view part) const { return contains(text(), part); }

 private:
  TempFolder folder_;
};

// A ConfigState that saves into a temporary folder.
class TestSettings {
 public:
  explicit TestSettings(AppConfig config = {})
      : state(std::make_shared<ConfigState>(
            std::move(config), ConfigFile([path = folder_.path()] { return Result<Path>(path); }),
            [] { return Result<>(); }, [](std::string, Task) { return Result<>(); })) {}

  // A folder in the temporary file's place fails every save.
  void fail_saves(bool failing) const {
    const Path temp = folder_ / "config.json.tmp";
    failing ? std::filesystem::create_directory(temp) : std::filesystem::remove(temp);
  }

  // What the next start would read.
  [[nodiscard]] std::optional<AppConfig> on_disk() const {
    const auto parsed = parse_config_bytes(read_file(folder_ / kConfigFileName).value_or(""));
    return parsed ? std::optional(parsed->config) : std::nullopt;
  }

 private:
  TempFolder folder_;

 public:
  const std::shared_ptr<ConfigState> state;
};

}  // namespace orvella
