// The host's half of the messages between pages and program; page_global.js is the other half.
//
//   call    {"id": text, "command": text, "args": value}
//   reply   {"id": text, "value": value} or {"id": text, "error": text}
//   event   {"event": text, "payload": value}
#pragma once

#include <string>
#include <string_view>

#include "shell/app.h"
#include "shell/context.h"

namespace orvella::shell {

class CommandTable;

// Puts __SHELL__ on every page of the window with this label.
std::string page_global_script(std::string_view label);

std::string event_message(std::string_view event, const Json& payload);

// On the main thread. `source` is the address of the page that sent the message.
void receive_page_message(const AppHandle& app, const Context& context,
                          const CommandTable& commands, const WindowHandle& window,
                          std::string_view source, std::string_view message);

}  // namespace orvella::shell
