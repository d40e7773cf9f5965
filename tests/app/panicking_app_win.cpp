/*
 * Starts the app with its usual commands and one more, "panic", which panics when called.
 */
#include <windows.h>

#include "base/panic.h"
#include "main/entry.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  orvella::shell::CommandTable commands = orvella::make_command_table();
  commands.add("panic", [] { orvella::panic("provoked"); });
  orvella::app_main(std::move(commands));
}
