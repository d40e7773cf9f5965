// The programs that record from the virtual microphone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/clock.h"

namespace orvella {

struct AudioState;

// What could not be read is empty.
struct RecordingProgram {
  std::string image_path;
  std::string display_name;
};

class SessionLogState {
 public:
  // The labels to show. A change in the set of programs is logged, at most six times a minute.
  std::vector<std::string> update(std::span<const RecordingProgram> sessions, Millis now);

 private:
  void log_change(const std::set<std::string>& programs, Millis now);

  std::set<std::string> last_programs_;
  std::optional<Millis> window_start_ms_;
  int lines_in_window_ = 0;
  std::uint32_t suppressed_ = 0;
};

// Keeps `audio->consumers` up to date from now on. Panics when there is no thread to be had.
void start_sessions_poll(std::shared_ptr<AudioState> audio);

}  // namespace orvella
