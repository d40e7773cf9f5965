// Time. State machines take a `now` from here and never read a clock themselves.
#pragma once

#include <chrono>

namespace orvella {

using Millis = std::chrono::milliseconds;
using namespace std::chrono_literals;

// Time since this function's first call. It never goes back.
Millis monotonic_now();

// Never shorter than asked; on Windows up to one timer tick (15.6 ms) longer.
void sleep_for(Millis duration);

struct LocalTime {
  int year, month, day, hour, minute, second;
};

LocalTime local_time();

}  // namespace orvella
