#include "settings/commands.h"
#include "win/child.h"
#include "win/process.h"

namespace orvella {

Result<> shell_open_with_explorer(std::string_view target) {
  // By its bare name, any explorer.exe on the search path would run.
  const auto windows = win::known_folder(FOLDERID_Windows);
  if (!windows) return fail(windows.error());
  // Always in quotes: Explorer also splits its arguments at commas.
  return win::start_detached(*windows / "explorer.exe", fmt::format("\"{}\"", target))
      .map_error(os_error_text);
}

}  // namespace orvella
