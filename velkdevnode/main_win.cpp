#include <exception>

#include "velkdevnode/command_line.h"
#include "velkdevnode/handles_win.h"
#include "velkdevnode/process_win.h"
#include "velkdevnode/system_win.h"
#include "velkdevnode/text.h"
#include "velkdevnode/tool.h"

namespace velkdevnode {
namespace {

[[noreturn]] void tool_main() {
  std::set_terminate([] { report_panic(); });

  const auto line = to_utf8(units_of(GetCommandLineW()));
  if (!line) report_panic();

  const Ending ending = run_tool(make_windows_system(), split_command_line(*line));
  if (ending.at_once) terminate_self(ending.code);
  ExitProcess(ending.code);
}

}  // namespace
}  // namespace velkdevnode

int main() { velkdevnode::tool_main(); }
