/*
 * Counts device notifications by kind and turns the counts into one line of text for the log.
 * Notices are added one at a time; the text is built from the running counts on request and leaves
 * them unchanged, so it can be read between additions.
 */
#include "devices/batch_counters.h"

#include <algorithm>

#include "base/text.h"

namespace orvella {
namespace {

constexpr std::array<std::uint32_t, 4> kKnownStates{1, 2, 4, 8};
constexpr std::array kStateLabels{"사용 중", "사용 안 함", "없음", "안 꽂힘", "그 밖"};
constexpr std::array kDefaultLabels{"녹음", "재생"};

struct Breakdown {
  std::uint64_t total = 0;
  std::string text;
};

// Labels are matched to counts by position, so a new slot needs its label at the same index.
Breakdown break_down(std::span<const std::uint64_t> counts, std::span<const char* const> labels) {
  std::uint64_t total = 0;
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    total += counts[i];
    if (counts[i] > 0) pieces.push_back(fmt::format("{} {}", labels[i], counts[i]));
  }
  return {total, join(pieces, "·")};
}

}  // namespace

void BatchCounters::add(const EndpointNotice& notice) {
  using enum EndpointNotice::Kind;
  if (notice.kind == Added) ++added_;
  if (notice.kind == Removed) ++removed_;
  if (notice.kind == DefaultChanged) ++defaults_[notice.capture ? 0 : 1];
  if (notice.kind == StateChanged) {
    const auto known = std::ranges::find(kKnownStates, notice.state);
    // A state outside the table leaves `known` at the end, which gives index 4, the slot for the
    // rest; state 4 itself gives index 2.
    ++states_[static_cast<std::size_t>(known - kKnownStates.begin())];
  }
}

std::string BatchCounters::text() const {
  std::vector<std::string> pieces;
  if (added_ > 0) pieces.push_back(fmt::format("추가 {}", added_));
  if (removed_ > 0) pieces.push_back(fmt::format("제거 {}", removed_));
  if (const auto [total, text] = break_down(states_, kStateLabels); total > 0) {
    pieces.push_back(fmt::format("상태 {}({})", total, text));
  }
  if (const auto [total, text] = break_down(defaults_, kDefaultLabels); total > 0) {
    pieces.push_back(fmt::format("기본 변경 {}({})", total, text));
  }
  return pieces.empty() ? "종류 없음" : join(pieces, " · ");
}

}  // namespace orvella
