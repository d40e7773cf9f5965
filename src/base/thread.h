// Threads are detached, so a body must share ownership of everything it touches.
#pragma once

#include <functional>
#include <source_location>
#include <string>

#include "base/result.h"

namespace orvella {

using Task = std::function<void()>;

// An empty name leaves the thread unnamed. A panic ends only that thread. The error is the
// system's reason for not creating it.
[[nodiscard]] Result<> spawn_thread(std::string name, Task body);

// For a thread that the program cannot do without: failing to create it is a panic.
void spawn_required_thread(std::string name, Task body,
                           std::source_location where = std::source_location::current());

// spawn_thread as an argument, where its failure has a behaviour worth testing.
using ThreadSpawner = std::function<Result<>(std::string name, Task body)>;

// The name that debuggers and crash dumps show.
void name_this_thread(const std::string& name);

}  // namespace orvella
