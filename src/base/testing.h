// Small aids for unit tests.
#pragma once

#include <random>

#include "base/clock.h"
#include "base/files.h"
#include "base/result.h"
#include "base/thread.h"

namespace orvella {

// A fresh folder that goes with all it holds.
class TempFolder {
 public:
  TempFolder()
      : path_(std::filesystem::temp_directory_path() /
              fmt::format("orvella-test-{:x}", std::random_device()())) {
    std::filesystem::create_directories(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  [[nodiscard]] const Path& path() const { return path_; }
  Path operator/(std::string_view name) const { return path_ / text_path(name); }

 private:
  Path path_;
};

// Whether the condition came true. The deadline only ends a test that has already failed.
template <class Condition>
[[nodiscard]] bool eventually(Condition condition) {
  const Millis deadline = monotonic_now() + 30s;
  while (!condition()) {
    if (monotonic_now() >= deadline) return false;
    sleep_for(1ms);
  }
  return true;
}

// A ThreadSpawner for a system that has run out of threads.
inline Result<> refuse_thread(std::string, Task) { return fail("no more threads"); }

}  // namespace orvella
