#include <windows.h>

#include <algorithm>

#include "base/channel.h"
#include "base/text.h"
#include "base/thread.h"
#include "diag/collectors.h"
#include "win/child.h"
#include "win/process.h"

namespace orvella {
namespace {

// Reads on past what it keeps, so that the tool never blocks on a full pipe.
std::string diag_pipe_reader_thread(HANDLE pipe) {
  constexpr std::size_t kKeptBytes = 4096;
  std::string kept;
  char chunk[1024];
  for (DWORD size = 0; ReadFile(pipe, chunk, sizeof chunk, &size, nullptr) && size > 0;) {
    kept.append(chunk, std::min<std::size_t>(size, kKeptBytes - kept.size()));
  }
  return kept;
}

}  // namespace

Seen<DevnodeToolRun> diag_devnode_section() {
  const auto program = win::program_path();
  if (!program) return DevnodeToolRun{};
  const Millis deadline = monotonic_now() + 3s;
  auto tool = win::start_piped(program->parent_path() / "velkdevnode.exe", "list");
  if (!tool) return DevnodeToolRun{.os_error = tool.error()};

  auto [sender, output] = make_channel<std::string>();
  // Without the reader the output is empty, and the exit code still tells something.
  (void)spawn_thread("velk-diag-tool",
                     [pipe = std::make_shared<win::Handle>(std::move(tool->output)),
                      to = std::move(sender)] { to.send(diag_pipe_reader_thread(pipe->get())); });

  const HANDLE process = tool->process.get();
  const DWORD waited = WaitForSingleObject(
      process, static_cast<DWORD>(std::max(deadline - monotonic_now(), 0ms).count()));
  if (DWORD exit_code = 0; waited == WAIT_OBJECT_0 && GetExitCodeProcess(process, &exit_code)) {
    return DevnodeToolRun{exit_code, to_valid_utf8(output.receive_within(2s).value_or(""))};
  }
  const DWORD error = GetLastError();
  TerminateProcess(process, 1);
  if (waited == WAIT_TIMEOUT) return not_seen(NotSeen::TimedOut);
  return DevnodeToolRun{.os_error = error};
}

}  // namespace orvella
