/*
 * Starts the device watch thread with the channel that feeds it, and on exit hands a last save to
 * the follower. The follower must already be among the application's states when the watch starts;
 * the exit does without one.
 */
#include "devices/devices.h"

#include "base/panic.h"
#include "config/log.h"
#include "devices/watch.h"

namespace orvella {

void start_device_watch(const shell::AppHandle& app, std::shared_ptr<AudioState> audio,
                        const ThreadSpawner& spawn) {
  log_line("setup", "장치 감시 스레드 시작(X26 알림 · X29 끊김 상태 기계)");
  const auto follower = app->state<InputFollower>();
  if (!follower) panic("the input follower has not been shared");
  const auto ends = make_channel<DeviceWatchEvent>();
  const auto channel = std::make_shared<DeviceWatchChannel>(ends.first);
  app->manage(channel);
  // The thread gets only a weak pointer to the channel, so it does not itself keep the sending end
  // alive.
  const auto started =
      spawn(kDeviceWatchThreadName,
            [follower, audio = std::move(audio), channel = std::weak_ptr(channel),
             receiver = ends.second] { device_watch_thread(*follower, audio, channel, receiver); });
  if (!started) {
    log_and_print("X26", "장치 감시 스레드를 못 띄움: {} — 화면의 30초 안전 폴링만 남는다",
                  started.error());
  }
}

void resave_input_on_exit(const shell::AppHandle& app, Millis elapsed) {
  if (const auto follower = app->state<InputFollower>()) follower->resave_on_exit(elapsed);
}

}  // namespace orvella
