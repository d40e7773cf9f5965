#include "main/entry.h"

#include "base/console.h"
#include "base/panic.h"
#include "base/product.h"
#include "base/system_win.h"
#include "base/text.h"
#include "config/log.h"
#include "defaultmic/commands.h"
#include "defaultmic/rescue.h"
#include "devices/commands.h"
#include "engine/commands.h"
#include "hotkey/commands.h"
#include "main/build_settings.h"
#include "main/presence.h"
#include "main/setup.h"
#include "manifest/manifest.h"
#include "overlay/methods.h"
#include "report/commands.h"
#include "settings/commands.h"
#include "update/commands.h"
#include "verify/verify.h"
#include "win/process.h"
#include "window/commands.h"

namespace orvella {
namespace {

constexpr int kPanicExitCode = 101;

void apply_environment_switches(Launch& launch) {
  const auto overlay = win::environment_text(kOverlayVariable);
  launch.overlay_switch = overlay.value_or("");
  const OverlaySwitch judged = judge_overlay_switch(launch.overlay_switch);
  set_record_sink(app_log_sink_log, judged.recognised ? RecordLevel::Trace : RecordLevel::Warn);
  if (overlay) log_line("H16", judged.log_text);

  const HostingMode hosting = judge_hosting_mode(
      win::environment_text(kHostingVariable).value_or(""), launch.overlay_switch);
  launch.webview_hosting_on = hosting.window_to_visual;
  const auto forced = hosting.window_to_visual
                          ? std::optional("COREWEBVIEW2_HOSTING_MODE_WINDOW_TO_VISUAL")
                          : std::nullopt;
  if (const auto set = win::set_environment_variable(kForcedHostingVariable, forced); !set)
    panic(set.error());
  log_line("D34", hosting.log_text);
}

void log_ui_access() {
  const auto granted = win::token_has_uiaccess();
  const std::string line = fmt::format("UIAccess = {} · 매니페스트={}", uiaccess_text(granted),
                                       kBuild.ui_access ? "넣음(VELK_UIACCESS=1 빌드)" : "안 넣음");
  granted ? log_line("D30", line) : log_and_print("D30", line);
}

// Returns only when the event loop has ended in a panic.
void run_shell(shell::CommandTable commands, const std::shared_ptr<Launch>& launch) {
  shell::Program program{
      .commands = std::move(commands),
      .autostart_arguments = {kAutostartArgument},
      .setup = [launch](const shell::AppHandle& app) { app_setup(app, launch); },
      .on_second_instance = on_second_instance,
      .on_window_event = on_main_window_event,
      .on_run_event = [launch](const shell::AppHandle& app,
                               shell::RunEvent event) { on_run_event_exit(app, event, *launch); },
  };
  (void)catch_panic(
      [&] { shell::run(build_generated_context(embedded_pages()), std::move(program)); });
}

int run_program(shell::CommandTable commands) {
  start_log();
  const auto launch = std::make_shared<Launch>(win::command_line_arguments());
  const Arguments arguments = launch->arguments;
  log_line("시작", "{} v{} · 인자: {}", kProductName, kProductVersion,
           join(arguments.subspan(arguments.empty() ? 0 : 1), " "));
  apply_environment_switches(*launch);
  log_ui_access();

  // Before the shell exists, so that both work beside a running instance.
  if (has_argument(arguments, "--verify")) return run_verify(print_line) == 0 ? 0 : 1;
  if (has_argument(arguments, "--restore-default-mic")) {
    return cli_restore_default_mic({windows_role_system()},
                                   has_argument(arguments, "--for-install"));
  }

  run_shell(std::move(commands), launch);
  restore_default_mic_on_error_exit({windows_role_system()});
  return kPanicExitCode;
}

}  // namespace

shell::CommandTable make_command_table() {
  shell::CommandTable commands;
  add_engine_commands(commands);
  add_device_commands(commands);
  add_default_mic_commands(commands);
  add_settings_commands(commands);
  add_opening_commands(commands, kBuild.host, shell_open_with_explorer);
  add_window_commands(commands);
  add_hotkey_commands(commands);
  add_update_commands(commands);
  add_report_commands(commands);
  return commands;
}

void app_main(shell::CommandTable commands) {
  win::exit_process(
      catch_panic([&] { return run_program(std::move(commands)); }).value_or(kPanicExitCode));
}

}  // namespace orvella
