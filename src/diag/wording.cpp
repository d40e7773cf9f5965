/*
 * Turns numbers, durations, service states and outside text into short wording for the
 * diagnostics, including the reason why a value is missing.
 */
#include "diag/wording.h"

#include <fmt/core.h>

#include <array>

#include "base/text.h"

namespace orvella {

std::string not_seen_reason(const NotSeen& reason) {
  if (reason.kind == NotSeen::TimedOut) return "못 봄(시간 초과)";
  if (reason.kind == NotSeen::StillRunning) return "못 봄(앞 조회가 아직 안 끝남)";
  return fmt::format("못 봄({})", clip_one_line(reason.text, 60));
}

// Runs of spaces and control characters become one space, so "a\r\n b" turns into "a b". Trimming
// comes before the cut, so outer blanks don't use up the limit.
std::string clip_one_line(std::string_view text, std::size_t limit) {
  std::u32string folded;
  for (const char32_t scalar : to_scalars(text)) {
    const bool breaks = scalar <= 0x20 || (scalar >= 0x7F && scalar <= 0x9F);
    if (!breaks) {
      folded += scalar;
    } else if (!folded.ends_with(U' ')) {
      folded += U' ';
    }
  }
  return ellipsize(trim(from_scalars(folded)), limit);
}

// Recurses on the leading part and pads the last three digits: 1005 gives "1,005".
std::string group_thousands(std::uint64_t number) {
  if (number < 1000) return std::to_string(number);
  return fmt::format("{},{:03}", group_thousands(number / 1000), number % 1000);
}

std::string seconds_text(Millis duration) {
  return fmt::format("{:.1f}초", static_cast<double>(duration.count()) / 1000);
}

std::string byte_size_text(std::uint64_t bytes) {
  const auto size = static_cast<double>(bytes);
  if (bytes >= 1 << 30) return fmt::format("{:.1f} GB", size / (1 << 30));
  if (bytes >= 1 << 20) return fmt::format("{:.0f} MB", size / (1 << 20));
  if (bytes >= 1 << 10) return fmt::format("{:.1f} KB", size / (1 << 10));
  return fmt::format("{} B", bytes);
}

std::string_view service_state_text(std::uint32_t state) {
  // Indexed by the Windows state numbers 1 to 7; entry 0 also serves any number out of range.
  constexpr std::array kWords{"상태 모름",    "멈춤",     "시작 중",
                              "멈추는 중",    "실행 중",  "다시 이어지는 중",
                              "일시 정지 중", "일시 정지"};
  return kWords[state < kWords.size() ? state : 0];
}

}  // namespace orvella
