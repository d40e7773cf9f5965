/*
 * Runs the check after the start and shows its outcome in a small window. The thread function
 * waits, lets the Updater announce a found version to the pages as an event, and opens the window
 * only if the Updater hands a version back. Opening and closing find the window by the same label.
 */
#include "update/prompt.h"

#include "base/json.h"
#include "config/log.h"
#include "window/frame.h"
#include "window/labels.h"
#include "window/open.h"

namespace orvella {
namespace {

constexpr char kWindowName[] = "업데이트 알림 창";

void open_update_window(const shell::AppHandle& app, const std::string& version) {
  // A second window is never built beside an open one, and the open one is not given the new
  // version here.
  if (const auto window = app->window(kUpdateWindow)) {
    log_line("D25", "업데이트 알림 창이 이미 있음 — 앞으로만 가져온다");
    (void)window->show();
    (void)window->set_focus();
    return apply_window_frame(app, window, true);
  }
  log_line("D25", "업데이트 알림 창 새로 만들기 시작(v{})", version);
  const auto shown =
      build_and_show_window(app, {.label = kUpdateWindow,
                                  .page = fmt::format("update.html?v={}", version),
                                  .inner_size = {400, 210},
                                  .tag = "D25",
                                  .name = kWindowName,
                                  .build_failed_line = "업데이트 알림 창 → build Err: ",
                                  .built_line = "업데이트 알림 창 → build Ok — 실물 확인"});
  if (!shown) log_and_print("D25", shown.error());
}

}  // namespace

void startup_update_check_thread(const shell::AppHandle& app, Updater& updater) {
  sleep_for(10s);
  // The event can go out without a window following, since the Updater announces a version before
  // it decides on the prompt.
  const auto offered = updater.startup_update_check(
      [&](const std::string& version) { return app->emit("update-available", version); });
  if (offered) open_update_window(app, *offered);
}

void close_update_window(shell::App& app) {
  close_framed_window(app, kUpdateWindow, "D25", kWindowName);
}

}  // namespace orvella
