// Starting the shell. Only the Windows build has it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/commands.h"
#include "shell/context.h"

namespace orvella::shell {

// Both come once and in this order, also when Windows ends the logon session.
enum class RunEvent { ExitRequested, Exit };

// Every handler runs on the main thread, and any may be left out.
struct Program {
  CommandTable commands;
  std::vector<std::string> autostart_arguments;
  // The main window exists by now. Calls from pages wait until this returns.
  std::function<void(const AppHandle&)> setup;
  // The arguments of the later start, its program path first.
  std::function<void(const AppHandle&, const std::vector<std::string>&)> on_second_instance;
  std::function<void(const AppHandle&, Window&, WindowEvent&)> on_window_event;
  std::function<void(const AppHandle&, RunEvent)> on_run_event;
};

// Makes the calling thread the main thread and ends the process with the code of the exit request,
// or with 0 after handing its arguments to an instance that already runs. A panic on the main
// thread unwinds out of here, and so does the failure to build the main window.
[[noreturn]] void run(Context context, Program program);

}  // namespace orvella::shell
