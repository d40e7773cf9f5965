/*
 * Takes one worker's capture stream through its life: attempt, first block, long run, loss and the
 * next attempt. While there is no stream, try_open asks the retry schedule whether to act; an
 * opened stream then fills the shared queue from its callback, while block_events and drop_check
 * watch it by the clock. The status and the reason are not set here: the methods return events for
 * the caller to carry out. DropStream is one of them, so a lost stream stays in place until
 * drop_stream is called.
 */
#include "engine/capture_link.h"

#include "config/log.h"

namespace orvella {
namespace {

using namespace worker_event;

// The callbacks share ownership of the queue and the state, so both last as long as the stream may
// call. The resampler is made for the rate of the format at hand and lives in the callback, which
// is mutable so that push may change it.
StreamUser queue_filler(std::shared_ptr<SampleQueue> queue, std::shared_ptr<AudioState> state) {
  return {
      .make_data_callback =
          [queue, state](const StreamFormat& format) -> tl::expected<DataCallback, Drop> {
        auto made = resampler_new(format.rate);
        if (!made) {
          return tl::unexpected(
              Drop{DropKind::UnsupportedFormat, "장치의 윈도우 형식 " + made.error()});
        }
        return [queue, state, channels = format.channels,
                resampler = std::move(*made)](std::span<const float> buffer) mutable {
          queue->push(buffer, channels, resampler, state->muted);
        };
      },
      .log_error =
          [](const std::string& text) { log_and_print("stream", "입력 스트림 오류: {}", text); },
  };
}

RestartReason restart_reason(DropKind kind, const Listing& listing, bool vmic_seen) {
  // These two kinds stand whatever the list says.
  if (kind == DropKind::InUse) return RestartReason::Exclusive;
  if (kind == DropKind::ServiceNotRunning) return RestartReason::ServiceRestart;
  if (kind == DropKind::UnsupportedFormat || listing.has_device) return RestartReason::OpenFailed;
  // Our own endpoint cannot be unplugged: when it has gone too, the whole service has.
  if (listing.count == 0 && vmic_seen) return RestartReason::ServiceRestart;
  // Three other devices in a readable list mean Unplugged; an unreadable list cannot prove that
  // the device is gone.
  return listing.readable ? RestartReason::Unplugged : RestartReason::OpenFailed;
}

std::string_view failure_status(RestartReason reason, DropKind kind) {
  if (reason == RestartReason::Exclusive) return kStatusExclusive;
  if (reason != RestartReason::OpenFailed) return kStatusWaiting;
  return kind == DropKind::UnsupportedFormat ? kStatusBadFormat : kStatusOpenFailed;
}

}  // namespace

CaptureLink::CaptureLink(Engine engine, std::uint64_t generation, std::string device,
                         std::shared_ptr<SampleQueue> queue)
    : engine_(std::move(engine)),
      generation_(generation),
      device_(std::move(device)),
      queue_(std::move(queue)),
      retry_(engine_.system->now(), engine_.state->event_sum()) {}

std::optional<WorkerEvents> CaptureLink::try_open() {
  AudioSystem& system = *engine_.system;
  const auto attempt = retry_.due(system.now(), engine_.state->event_sum());
  if (!attempt) return std::nullopt;

  const Listing listing = list_capture_devices(engine_, device_);
  auto opened = open_stream(system, device_, listing, queue_filler(queue_, engine_.state));
  if (!opened) return attempt_failed(*attempt, opened.error(), listing.may_have_device());

  stream_ = std::move(*opened);
  if (const auto rate = stream_->format.rate; rate != kOutputRate) {
    log_line(kEngineTag, "입력 형식 {} Hz → {} Hz 로 바꿔 씀", rate, kOutputRate);
  }
  // Until the first block arrives, the silence limit counts from the opening. With the old time
  // left here, drop_check could give up a new stream at once.
  last_block_ = system.now();
  retry_.opened(*attempt, last_block_);
  return WorkerEvents();  // Only a block proves that the stream works.
}

WorkerEvents CaptureLink::drop_check() {
  // An error that the stream itself reported goes before silence, as it names the cause.
  if (const auto error = stream_->last_error_reason()) return lose_stream(*error);
  if (engine_.system->now() - last_block_ <= kSilenceLimit) return {};
  return lose_stream(
      {DropKind::NoSound, fmt::format("소리가 {:.1f}초 안 옴", in_seconds(kSilenceLimit))});
}

WorkerEvents CaptureLink::block_events() {
  const Millis now = last_block_ = engine_.system->now();
  if (!flowing_since_) return first_block(now);
  if (long_run_ || now - *flowing_since_ < kLongRun) return {};
  // Reached once for each stream, at its first block after kLongRun. A FormatChanged reason set by
  // first_block stays up until now.
  long_run_ = true;
  retry_.ran_long();
  if (!format_changed_) return {};
  return {ClearReason{RestartReason::FormatChanged}};
}

void CaptureLink::drop_stream() {
  // The stream goes first; in the other order its callback could push old samples into the cleared
  // queue. The last format, the last failure and had_flowed_ are kept, because the next stream is
  // compared with them.
  stream_.reset();
  queue_->clear();
  flowing_since_.reset();
  long_run_ = false;
}

WorkerEvents CaptureLink::attempt_failed(RetrySchedule::Attempt attempt, const Drop& drop,
                                         bool listed) {
  const Millis now = engine_.system->now();
  // Comes before the log text below, which reads the failure count and the wait from retry_.
  retry_.failed(attempt, now, listed);
  // The devices are listed again, since this one may have come or gone during the attempt.
  const Verdict verdict = judge(drop.kind, list_capture_devices(engine_, device_), true);
  WorkerEvents events{SetReason{verdict.reason}, StatusKeep{verdict.status}};

  const Failure failure{verdict.reason, drop.kind};
  // Stores the pair and compares it with the previous one. OpenFailed with Other twice running is
  // logged the first time; the second time only if the attempt was not early and the schedule
  // finds it worth logging.
  const bool is_new = std::exchange(last_failure_, failure) != failure;
  if (is_new || (!attempt.early && retry_.worth_logging())) {
    events.emplace_back(
        Log{open_failure_status(attempt.early, verdict.reason, drop, now) + verdict.log_suffix});
  }
  return events;
}

WorkerEvents CaptureLink::lose_stream(const Drop& drop) {
  const Listing listing = list_capture_devices(engine_, device_);
  const Millis now = engine_.system->now();
  retry_.lost(now, engine_.state->event_sum(), listing.may_have_device(), long_run_);
  WorkerEvents events{Status{kStatusWaiting}, DropStream{}};
  if (long_run_) {
    events.emplace_back(Log{fmt::format("입력 끊김(세대 {} · 장치={} · {}) — 곧바로 다시 열어 본다",
                                        generation_, device_, drop.describe())});
    return events;
  }

  const Verdict verdict = judge(drop.kind, listing, false);
  events.emplace_back(SetReason{verdict.reason});
  events.emplace_back(StatusKeep{verdict.status});
  const Failure failure{verdict.reason, drop.kind};
  // A stream that delivered counts as new here, as first_block emptied last_failure_; only one
  // lost before its first block can be a repeat.
  const bool is_new = std::exchange(last_failure_, failure) != failure;
  if (!is_new && !retry_.worth_logging()) return events;

  const std::string line =
      flowing_since_
          ? fmt::format(
                "입력 끊김(세대 {} · 장치={} · {} · 소리 {:.1f}초만 옴 · 이유={} · 짧게 끊김 "
                "{}번째) — 다음 시도 {:.0f}초 뒤(장치 알림이 오면 바로)",
                generation_, device_, drop.describe(), in_seconds(now - *flowing_since_),
                restart_reason_name(verdict.reason), retry_.fails(), retry_.seconds_left(now))
          : open_failure_status(false, verdict.reason, drop, now);
  events.emplace_back(Log{line + verdict.log_suffix});
  return events;
}

WorkerEvents CaptureLink::first_block(Millis now) {
  RestartReason reason = RestartReason::None;
  // An unknown format is neither compared nor remembered, so 48000 Hz, unknown, 44100 Hz still
  // ends in FormatChanged.
  if (const StreamFormat& format = stream_->format; format.sample_format) {
    if (last_format_ && last_format_ != format) reason = RestartReason::FormatChanged;
    last_format_ = format;
  }
  format_changed_ = reason == RestartReason::FormatChanged;
  WorkerEvents events{SetReason{reason}, OpenVmic{}};
  // The very first connection is not logged if nothing failed before it.
  if (retry_.fails() != 0 || had_flowed_) {
    events.emplace_back(
        Log{fmt::format("다시 연결됨(세대 {} · 장치={} · 실패 {}번 뒤 · 이유={})", generation_,
                        device_, retry_.fails(), restart_reason_name(reason))});
  }
  flowing_since_ = now;
  had_flowed_ = true;
  last_failure_.reset();
  return events;
}

CaptureLink::Verdict CaptureLink::judge(DropKind kind, const Listing& listing,
                                        bool log_privacy) const {
  const RestartReason reason = restart_reason(kind, listing, engine_.state->vmic_seen);
  const std::string_view status = failure_status(reason, kind);
  if (status != kStatusOpenFailed) return {reason, status};

  // A device that is there but will not open may simply be forbidden.
  const MicPrivacyState privacy = engine_.system->privacy();
  if (log_privacy) {
    const std::string line = describe_mic_privacy(privacy);
    if (engine_.state->logged_privacy.exchange(line) != line) log_line(kEngineTag, line);
  }
  const PrivacyLevel level = mic_privacy_denied_level(privacy);
  // Just these two levels replace the general status; the others leave it and add nothing to the
  // log line.
  if (level != PrivacyLevel::DeviceOff && level != PrivacyLevel::DesktopAppsOff) {
    return {reason, status};
  }
  return {reason, kStatusPrivacy,
          fmt::format(" · 윈도우 마이크 사용 허용 {}", privacy_level_word(level))};
}

std::string CaptureLink::open_failure_status(bool at_notice, RestartReason reason, const Drop& drop,
                                             Millis now) const {
  return fmt::format(
      "입력 장치 열기 실패 {}(세대 {} · 이유={} · {}) — 다음 시도 {:.0f}초 뒤(장치 알림이 오면 "
      "바로)",
      at_notice ? "(장치 알림 때)" : fmt::format("{}번째", retry_.fails()), generation_,
      restart_reason_name(reason), drop.describe(), retry_.seconds_left(now));
}

}  // namespace orvella
