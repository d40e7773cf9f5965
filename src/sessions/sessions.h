// The programs that record from the virtual microphone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/clock.h"

namespace orvella {

// What could not be read is empty.
struct MicSession {
  std::string image_path;
  std::string display_name;
};

// The active sessions of other processes; nothing when Windows fails.
std::optional<std::vector<MicSession>> read_mic_sessions();

class RecordingPrograms {
 public:
  // The labels to show. A change in the set of programs is logged, at most six times a minute.
  std::vector<std::string> update(std::span<const MicSession> sessions, Millis now);

 private:
  void log_change(const std::set<std::string>& programs, Millis now);

  std::set<std::string> last_programs_;
  std::optional<Millis> window_start_;
  int lines_in_window_ = 0;
  std::uint32_t suppressed_ = 0;
};

// Hands the labels to `store` every two seconds.
[[noreturn]] void sessions_poll_thread(const std::function<void(std::vector<std::string>)>& store);

}  // namespace orvella
