#include "engine/engine_link.h"

#include "base/text.h"

namespace orvella {
namespace {

constexpr std::string_view kCannotConnect = "입력 장치에 연결할 수 없습니다";

constexpr EngineLink kStarting{"starting", kStatusLoading};
constexpr EngineLink kWaiting{"down", kStatusWaiting};

EngineLink down(std::string_view status) {
  const auto because = [](std::string_view cause, std::string_view sentence) {
    return EngineLink{"down", kCannotConnect, false, cause, sentence};
  };
  if (status == kStatusNoDriver) {
    return because("no_driver",
                   "ORVELLA 입력 장치가 설치되지 않았습니다. 최신 설치 파일로 다시 설치해 주세요.");
  }
  if (status == kStatusExclusive) {
    return because("exclusive",
                   "다른 프로그램이 이 입력 장치를 단독으로 사용하고 있습니다. 해당 프로그램을 "
                   "종료하면 다시 연결됩니다.");
  }
  if (status == kStatusPrivacy) {
    return because("mic_privacy",
                   "윈도우 설정에서 마이크 사용이 허용되어 있지 않습니다. 개인 정보 및 보안 › "
                   "마이크에서 허용해 주세요.");
  }
  if (status.starts_with(kStatusVmicFailedPrefix)) {
    return because("vmic_open", "ORVELLA 입력 장치를 열지 못했습니다. 앱을 다시 시작해 주세요.");
  }
  return {"down", engine_status_text(status)};
}

}  // namespace

EngineLink engine_link(const AudioState& state) {
  const bool seated = state.seat_generation == state.generation;
  const std::string status(trim(state.status.load()));
  const RestartReason reason = state.reason;

  if (!state.running) {
    if (!state.stopped_by_error) return {"off", kStatusStopped};
    return {"down", kCannotConnect, true, "engine_error",
            "오류가 발생하여 처리가 중지되었습니다. 목록에서 입력 장치를 다시 선택해 주세요."};
  }
  // Until the newest worker is seated, any other status is its predecessor's.
  if (!seated) return status == kStatusSwitching ? kWaiting : kStarting;

  // The reason is set a moment before the status that goes with it.
  const bool reconnecting = reason != RestartReason::None && reason != RestartReason::FormatChanged;
  if (status == kStatusStopped || status == kStatusLoading) {
    return reconnecting ? kWaiting : kStarting;
  }
  if (status == kStatusFlowing) return reconnecting ? kWaiting : EngineLink{"flowing"};
  return down(status);
}

std::string_view engine_status_text(std::string_view status) {
  status = trim(status);
  const bool waiting = status.empty() || status == kStatusSwitching || status == kStatusWaiting;
  return waiting ? kStatusWaiting : kCannotConnect;
}

}  // namespace orvella
