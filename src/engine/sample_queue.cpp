#include "engine/sample_queue.h"

#include <algorithm>
#include <numeric>

namespace orvella {

// Only a stall of half a second or more makes it grow.
SampleQueue::SampleQueue() { samples_.reserve(kOutputRate); }

void SampleQueue::push(std::span<const float> buffer, std::size_t channels,
                       std::optional<Resampler>& resampler, bool muted) {
  channels = std::max<std::size_t>(channels, 1);
  const auto append = [this](float sample) { samples_.push_back(sample); };
  std::unique_lock held(mutex_);
  for (std::size_t at = 0; at < buffer.size(); at += channels) {
    const auto frame = buffer.subspan(at, std::min(channels, buffer.size() - at));
    const float mono =
        std::accumulate(frame.begin(), frame.end(), 0.0f) / static_cast<float>(channels);
    resampler ? resampler->push_sample(mono, append) : append(mono);
  }
  if (muted) muted_left_ = samples_.size() - taken_;
  const bool ready = has_block();
  held.unlock();
  if (ready) block_ready_.signal();
}

std::optional<SampleQueue::Taken> SampleQueue::pop(BlockSpan block) {
  const std::lock_guard held(mutex_);
  if (!has_block()) return std::nullopt;
  std::copy_n(samples_.data() + taken_, kBlockSamples, block.begin());
  taken_ += kBlockSamples;
  // Moving the rest up only when it is the smaller part keeps a long backlog cheap to work off.
  if (taken_ * 2 >= samples_.size()) {
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(taken_));
    taken_ = 0;
  }
  const bool heard_muted = muted_left_ > 0;
  muted_left_ -= std::min<std::size_t>(muted_left_, kBlockSamples);
  return Taken{heard_muted};
}

void SampleQueue::clear() {
  const std::lock_guard held(mutex_);
  samples_.clear();
  taken_ = 0;
  muted_left_ = 0;
}

}  // namespace orvella
