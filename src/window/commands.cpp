/*
 * Registers the page commands for the settings and guide windows. The opening commands are pooled
 * because their tasks may block on the main thread or on a page load, while closing the guide
 * waits for neither.
 */
#include "window/commands.h"

#include "config/log.h"
#include "shell/commands.h"
#include "window/open.h"

namespace orvella {

void add_window_commands(shell::CommandTable& commands) {
  commands.add_pooled("open_settings", "설정 창 작업이 끝나지 않았습니다: {}",
                      [](const shell::AppHandle& app) {
                        log_line("D22", "open_settings 명령 받음");
                        return open_settings_task(app);
                      });
  // The mode goes on as the page sent it; open_guide_task settles which one is used.
  commands.add_pooled("open_guide", {"mode"}, "안내 창 작업이 끝나지 않았습니다: {}",
                      [](const shell::AppHandle& app, const std::string& mode) {
                        log_line("B7", "open_guide 명령 받음: mode={}", mode);
                        return open_guide_task(app, mode);
                      });
  commands.add("guide_close", [](const shell::AppHandle& app) { close_guide_window(*app); });
}

}  // namespace orvella
