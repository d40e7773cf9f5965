#include "config/config_state.h"

#include "config/log.h"

namespace orvella {
namespace {

AppConfig changed(AppConfig config, const ConfigState::Change& change) {
  change(config);
  sanitize_config(config);
  return config;
}

void log_failed_notice(const Result<>& outcome) {
  if (!outcome) log_and_print("D22", "설정 바뀜 알림을 보내지 못했습니다: {}", outcome.error());
}

}  // namespace

ConfigState::ConfigState(AppConfig config, ConfigFile file, Announcer announce, ThreadSpawner spawn)
    : file_(std::move(file)),
      config_(std::move(config)),
      announce_(std::move(announce)),
      spawn_(std::move(spawn)) {}

std::optional<AppConfig> ConfigState::config_snapshot_within(Millis limit) {
  const auto config = config_.lock_within(limit);
  if (!config) return std::nullopt;
  return **config;
}

Result<AppConfig> ConfigState::update(const Change& change) {
  const auto file = file_.lock();
  const AppConfig next = changed(config_.load(), change);
  AppConfig previous = config_.exchange(next);
  if (const auto saved = file->save_config(next); !saved) {
    config_.store(std::move(previous));
    return fail(saved.error());
  }
  spawn_config_changed_notice();
  return next;
}

std::optional<Result<AppConfig>> ConfigState::update_within(Millis limit, const Change& change) {
  const Millis deadline = monotonic_now() + limit;
  const auto file = file_.lock_within(limit);
  if (!file) return std::nullopt;
  const auto current = config_snapshot_within(deadline - monotonic_now());
  if (!current) return std::nullopt;

  // Saving first leaves nothing to take back.
  const AppConfig next = changed(*current, change);
  if (const auto saved = (*file)->save_config(next); !saved) return fail(saved.error());
  if (const auto config = config_.lock_within(deadline - monotonic_now())) **config = next;
  return next;
}

void ConfigState::spawn_config_changed_notice() const {
  log_failed_notice(spawn_("", [announce = announce_] { log_failed_notice(announce()); }));
}

}  // namespace orvella
