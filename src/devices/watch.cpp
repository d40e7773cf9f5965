#include "devices/watch.h"

#include <algorithm>

#include "base/json.h"
#include "config/log.h"
#include "engine/audio_state.h"

namespace orvella {
namespace {

constexpr Millis kDebounce = 500ms;
constexpr Millis kLongestBatch = 2s;
constexpr std::chrono::seconds kSafetyPoll = 30s;
constexpr std::chrono::seconds kSummaryGap = 5s;

void log_registration(const Result<std::unique_ptr<EndpointWatch>>& registration) {
  if (!registration) {
    return log_and_print("X26", "장치 알림 등록 실패: {} — 안전 폴링({}초)만으로 돈다",
                         registration.error(), kSafetyPoll.count());
  }
  log_line("X26", "장치 알림 등록됨(스레드 {} · COM 초기화={} · 디바운스 {} ms · 안전 폴링 {}초)",
           kDeviceWatchThreadName, (*registration)->com_initialised(), kDebounce.count(),
           kSafetyPoll.count());
}

}  // namespace

Millis DeviceWatch::Batch::closes_at() const {
  return std::min(last_event_ms + kDebounce, first_event_ms + kLongestBatch);
}

DeviceWatch::DeviceWatch(InputFollower& follower, Millis now)
    : follower_(follower), last_list_read_ms_(now) {
  follower_.begin_processing(now);
  follower_.handle_device_change_batch(retry_, now, "앱 시작");
}

Millis DeviceWatch::next_wake() const {
  // No other pass runs while a retry is pending, so waking for one would only spin.
  Millis wake = retry_.retry_at.value_or(last_list_read_ms_ + kSafetyPoll);
  if (!retry_.retry_at) {
    wake = std::min(wake, next_device_deadline(*follower_.flow.lock()).value_or(wake));
  }
  return batch_ ? std::min(wake, batch_->closes_at()) : wake;
}

void DeviceWatch::on_event(const DeviceWatchEvent& event, Millis now) {
  if (const auto* timed = std::get_if<TimedNotice>(&event)) {
    if (!batch_) batch_ = Batch{timed->at, timed->at};
    batch_->last_event_ms = timed->at;
    ++batch_->events;
    counts_.add(timed->notice);
    return;
  }
  follower_.begin_processing(now);
  if (!retry_.retry_at) follower_.handle_device_change_batch(retry_, now, "엔진 시작");
}

void DeviceWatch::on_timeout(Millis now) {
  if (batch_ && now >= batch_->closes_at()) return close_batch(now);
  if (retry_.retry_at) {
    if (now >= *retry_.retry_at) follower_.handle_device_change_batch(retry_, now, "재시도");
    return;
  }
  const auto deadline = next_device_deadline(*follower_.flow.lock());
  if (deadline && now >= *deadline) {
    follower_.handle_device_change_batch(retry_, now, "판단 시각");
  } else if (now - last_list_read_ms_ >= kSafetyPoll) {
    follower_.handle_device_change_batch(retry_, now, "안전 폴링");
    last_list_read_ms_ = now;
  }
}

void DeviceWatch::close_batch(Millis now) {
  if (const auto told = follower_.ports.emit("devices-changed", nullptr); !told) {
    log_and_print("X26", "devices-changed 를 화면에 못 보냄: {}", told.error());
  }
  if (const auto endpoints = follower_.handle_device_change_batch(retry_, now, "장치 변경")) {
    log_summary(*endpoints, batch_->events, now);
  }
  batch_.reset();
  last_list_read_ms_ = now;
}

void DeviceWatch::log_summary(std::size_t endpoints, std::uint64_t events, Millis now) {
  if (last_summary_ms_ && now - *last_summary_ms_ < kSummaryGap) {
    ++summaries_swallowed_;
    return;
  }
  const std::string earlier =
      summaries_swallowed_ > 0
          ? fmt::format(" · 그 전 {}초 안에 {}번 더", kSummaryGap.count(), summaries_swallowed_)
          : "";
  log_line("X26", "장치 변경 알림 → 목록 다시 읽음(캡처 {}개 · 이번 묶음 사건 {}건 · 알림 {}){}",
           endpoints, events, counts_.text(), earlier);
  counts_ = {};
  summaries_swallowed_ = 0;
  last_summary_ms_ = now;
}

void device_watch_thread(InputFollower& follower, std::shared_ptr<AudioState> audio,
                         std::weak_ptr<DeviceWatchChannel> channel,
                         const Receiver<DeviceWatchEvent>& receiver) {
  const auto registration = follower.ports.watch_endpoints(
      [audio = std::move(audio), channel = std::move(channel)](const EndpointNotice& notice) {
        ++audio->device_event_count;
        // Windows reports these all the time. They only hurry a stream that is waiting to reopen.
        if (notice.kind == EndpointNotice::Kind::PropertyChanged) return;
        if (const auto sender = channel.lock()) sender->send(TimedNotice{notice, monotonic_now()});
      });
  log_registration(registration);

  DeviceWatch watch(follower, monotonic_now());
  for (;;) {
    const Millis wake = watch.next_wake();
    const auto event = receiver.receive_within(std::max(wake - monotonic_now(), 1ms));
    if (event) {
      watch.on_event(*event, monotonic_now());
    } else if (event.error() == ReceiveError::TimedOut) {
      watch.on_timeout(monotonic_now());
    } else {
      return;
    }
  }
}

}  // namespace orvella
