// All that the engine asks of the machine.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/clock.h"
#include "base/thread.h"
#include "capture/capture.h"
#include "chain/denoiser.h"
#include "coreaudio/endpoints.h"
#include "engine/privacy.h"

namespace orvella {

// The open driver of the virtual microphone.
class VmicDevice {
 public:
  virtual ~VmicDevice() = default;
  virtual bool write(std::span<const std::int16_t, kBlockSamples> block) = 0;
};

// The error is Windows' error number.
using OpenedVmic = tl::expected<std::unique_ptr<VmicDevice>, std::uint32_t>;

// Called from any thread.
class AudioSystem {
 public:
  virtual ~AudioSystem() = default;

  virtual Result<std::vector<CaptureEndpoint>> endpoints() = 0;
  virtual std::unique_ptr<InputDevice> find_input(std::string_view name) = 0;
  virtual OpenedVmic open_vmic() = 0;
  virtual MicPrivacyState privacy() = 0;

  virtual Millis now() { return monotonic_now(); }
  virtual void sleep(Millis duration) { sleep_for(duration); }
  virtual Result<> spawn(Task body) { return spawn_thread("", std::move(body)); }
};

std::shared_ptr<AudioSystem> windows_audio_system();

}  // namespace orvella
