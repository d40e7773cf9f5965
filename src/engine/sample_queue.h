// Mono samples at 48000 Hz on their way from the capture thread to the worker. It has no limit, so
// a worker that was held up loses nothing.
#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "base/clock.h"
#include "base/wake.h"
#include "chain/denoiser.h"
#include "resample/resampler.h"

namespace orvella {

class SampleQueue {
 public:
  struct Taken {
    bool heard_muted;  // Some of it was said while muted, and stays so however late it is taken.
  };

  SampleQueue();

  // Mixes interleaved frames down and appends them, through the resampler when there is one.
  void push(std::span<const float> buffer, std::size_t channels,
            std::optional<Resampler>& resampler, bool muted);

  // Nothing when less than a block is queued.
  std::optional<Taken> pop(BlockSpan block);
  // Returns as soon as a block is complete: being woken is exact, where a sleep on Windows is not.
  void wait(Millis limit) { block_ready_.wait(limit); }
  void clear();

 private:
  [[nodiscard]] bool has_block() const { return samples_.size() - taken_ >= kBlockSamples; }

  std::mutex mutex_;
  Wake block_ready_;
  std::vector<float> samples_;
  std::size_t taken_ = 0;
  std::size_t muted_left_ = 0;  // How many queued samples there are up to the last muted one.
};

}  // namespace orvella
