// What the shell is told about the product. It is fixed when the program is built.
#pragma once

#include <string>
#include <vector>

#include "shell/pages.h"
#include "shell/window.h"

namespace orvella::shell {

struct Context {
  // Also names the autostart entry.
  std::string product_name;
  std::string version;
  // Tells this program from others: one instance and one web-view profile for each.
  std::string identifier;
  // Built before set-up runs.
  WindowOptions main_window;
  PageSet pages;
  // The labels of the windows whose pages hear events and may use the shell's own operations.
  std::vector<std::string> granted_windows;
};

}  // namespace orvella::shell
