// config.json on disk: read once with recovery, and only ever replaced whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/result.h"
#include "config/app_config.h"

namespace orvella {

inline constexpr char kConfigFileName[] = "config.json";

struct ParsedConfig {
  AppConfig config;      // Migrated and sanitised.
  std::uint32_t schema;  // As the file had it.
};

std::optional<ParsedConfig> parse_config_bytes(std::string_view bytes);

struct ConfigLoadOutcome {
  enum Code { Loaded, FromTemp, Missing, Broken, NoFolder };

  Code code;
  std::uint32_t schema = 0;
};

std::string describe_config_load_outcome(const ConfigLoadOutcome& outcome);

struct LoadedConfig {
  AppConfig config;
  ConfigLoadOutcome outcome;
};

// Not for two threads at once: ConfigState puts the saves in order.
class ConfigFile {
 public:
  using FolderFinder = std::function<Result<Path>()>;

  explicit ConfigFile(FolderFinder find_folder) : find_folder_(std::move(find_folder)) {}

  // Always ends in a usable record. Logs as a step of set-up, and saves an older schema anew.
  LoadedConfig load_config();

  Result<> save_config(const AppConfig& config);

 private:
  [[nodiscard]] Result<Path> config_file_path() const;
  LoadedConfig read_or_recover();

  FolderFinder find_folder_;
  // config.json may hold settings that were never read, so it must not simply be replaced.
  bool holds_unread_file_ = false;
};

}  // namespace orvella
