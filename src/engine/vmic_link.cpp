#include "engine/vmic_link.h"

#include <algorithm>

#include "config/log.h"
#include "engine/worker_event.h"

namespace orvella {
namespace {

constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;

}  // namespace

const std::string& VmicLink::open() {
  if (status_) return *status_;
  AudioState& state = *engine_.state;
  OpenedVmic opened = engine_.system->open_vmic();
  const std::int64_t result = opened ? -1 : std::int64_t{opened.error()};
  state.vmic_open_result = result;
  if (state.logged_vmic_open.exchange(result) != result) {
    log_line(kEngineTag,
             opened ? "가상 마이크 열림" : fmt::format("가상 마이크 열기 실패(오류 {})", result));
  }
  if (!opened) return status_.emplace(failure_status(opened.error()));
  device_ = std::move(*opened);
  state.vmic_seen = true;
  return status_.emplace(kStatusFlowing);
}

void VmicLink::write(ConstBlockSpan block) {
  if (!device_) return;
  std::array<std::int16_t, kBlockSamples> pcm;
  std::ranges::transform(block, pcm.begin(), to_pcm16);
  if (device_->write(pcm)) engine_.state->last_vmic_write_ms.store(engine_.system->now());
}

std::string VmicLink::failure_status(std::uint32_t error) const {
  if (overlap_) {
    return fmt::format("{}옛 일꾼이 아직 잡고 있을 수 있음 · 일꾼 {}개)", kStatusVmicFailedPrefix,
                       engine_.state->seats_held.load());
  }
  if (error == kFileNotFound || error == kPathNotFound) return std::string(kStatusNoDriver);
  return fmt::format("{}오류 {})", kStatusVmicFailedPrefix, error);
}

}  // namespace orvella
