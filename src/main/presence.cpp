#include "main/presence.h"

#include "base/json.h"
#include "base/product.h"
#include "config/config_state.h"
#include "config/log.h"
#include "window/labels.h"
#include "window/open.h"

namespace orvella {
namespace {

void on_tray_menu_event(const shell::AppHandle& app, std::string_view item) {
  if (item == "open") show_main_window(app);
  if (item == "quit") app->exit(0);
}

void test_cmd_thread(shell::App& app, const std::string& value) {
  sleep_for(1500ms);
  if (const auto sent = app.emit_to(kMainWindow, "test-cmd", value)) {
    log_line("F16", "test-cmd={} 를 메인 창에 보냈습니다", value);
  } else {
    log_and_print("F16", "test-cmd={} 를 보내지 못했습니다: {}", value, sent.error());
  }
}

}  // namespace

Result<> build_tray(const shell::AppHandle& app) {
  return app->set_tray({
      .tooltip = std::string(kProductName),
      .menu = {{"open", "열기"}, {"quit", "종료"}},
      .on_click = [app] { show_main_window(app); },
      .on_menu = [app](const std::string& item) { on_tray_menu_event(app, item); },
  });
}

void on_main_window_event(const shell::AppHandle& app, shell::Window& window,
                          shell::WindowEvent& event) {
  if (event.kind != shell::WindowEvent::Kind::CloseRequested || window.label() != kMainWindow)
    return;
  event.prevent_close = true;
  const auto config = app->state<ConfigState>();
  if (config && !config->config_snapshot().tray_minimize) return app->exit(0);

  (void)window.hide();
  if (app->window(kSettingsWindow)) close_settings_window(*app);
  if (app->window(kGuideWindow)) close_guide_window(*app);
}

void on_second_instance(const shell::AppHandle& app, Arguments arguments) {
  log_line("F1", "두 번째 실행 — 있던 창을 앞으로 가져온다");
  show_main_window(app);
  spawn_verify_hook(app, arguments, "(두 번째 실행에서 전달)");
}

void spawn_verify_hook(const shell::AppHandle& app, Arguments arguments, std::string_view source) {
  const auto value = test_hook_value(arguments);
  if (!value) return;
  log_line("F16", "검증 갈고리 {}: 1.5초 뒤 test-cmd={}", source, *value);
  spawn_required_thread("", [app, value] { test_cmd_thread(*app, *value); });
}

}  // namespace orvella
