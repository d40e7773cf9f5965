// The program's one copy of the settings, kept in step with the file.
#pragma once

#include <functional>
#include <optional>

#include "base/clock.h"
#include "base/guarded.h"
#include "base/result.h"
#include "base/thread.h"
#include "config/app_config.h"
#include "config/config_file.h"

namespace orvella {

class ConfigState {
 public:
  // Edits the record. It may read the settings, but must not start another update.
  using Change = std::function<void(AppConfig&)>;
  // Tells the pages that the settings have changed. Runs on a thread of its own.
  using Announcer = std::function<Result<>()>;

  ConfigState(AppConfig config, ConfigFile file, Announcer announce,
              ThreadSpawner spawn = spawn_thread);

  // Never waits for the disk.
  [[nodiscard]] AppConfig config_snapshot() const { return config_.load(); }
  // Nothing when the lock could not be had within the limit.
  std::optional<AppConfig> config_snapshot_within(Millis limit);

  // Changes, sanitises, saves and announces. A change that cannot be saved is taken back.
  Result<AppConfig> update(const Change& change);

  // An update of one field.
  template <class Field, class Value>
  Result<> set(Field AppConfig::*field, const Value& value) {
    return update([&](AppConfig& config) { config.*field = value; }).map([](const AppConfig&) {});
  }

  // For the exit, which must not hang behind a stuck save and has no pages left to tell. Nothing
  // when a lock could not be had within the limit.
  std::optional<Result<AppConfig>> update_within(Millis limit, const Change& change);

 private:
  void spawn_config_changed_notice() const;

  // Held for a whole update, so that saves land in order and a roll-back erases only its own
  // change. Taken before config_.
  Guarded<ConfigFile> file_;
  Guarded<AppConfig> config_;
  Announcer announce_;
  ThreadSpawner spawn_;
};

}  // namespace orvella
