#include "base/thread.h"

#include <system_error>
#include <thread>

#include "base/panic.h"

namespace orvella {

Result<> spawn_thread(std::string name, Task body) {
  try {
    std::thread([name = std::move(name), body = std::move(body)] {
      if (!name.empty()) name_this_thread(name);
      (void)catch_panic(body);  // The hook has reported it.
    }).detach();
    return {};
  } catch (const std::system_error& error) {
    return fail(error.what());
  }
}

void spawn_required_thread(std::string name, Task body, std::source_location where) {
  if (const auto started = spawn_thread(std::move(name), std::move(body)); !started) {
    panic("failed to spawn thread: " + started.error(), where);
  }
}

}  // namespace orvella
