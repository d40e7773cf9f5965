// A worker's turn at the microphone. It waits for the workers and level meters before it to close
// their streams, but not for ever: one of them may be hanging inside a driver.
#pragma once

#include "engine/engine.h"

namespace orvella {

class Seat {
 public:
  Seat(Engine engine, std::uint64_t generation, std::string device)
      : engine_(std::move(engine)), generation_(generation), device_(std::move(device)) {}
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;
  ~Seat();

  // False when the generation was stopped or replaced first.
  [[nodiscard]] bool take() { return wait_for_workers() && wait_for_meters(); }

  // Whether an older worker was still seated.
  [[nodiscard]] bool overlap() const { return overlap_; }

 private:
  struct Waited {
    std::uint64_t holders;  // Not 0 when the time ran out.
    Millis time;
  };

  bool wait_for_workers();
  bool wait_for_meters();
  bool sit_down();
  std::optional<Waited> wait_until_free(const std::atomic<std::uint64_t>& seats, Millis limit,
                                        const std::function<void(std::uint64_t)>& announce) const;

  const Engine engine_;
  const std::uint64_t generation_;
  const std::string device_;
  bool held_ = false;
  bool overlap_ = false;
};

}  // namespace orvella
