// The real shell and framed windows around a few test commands. What the pages cannot see goes to
// standard output.
#include <windows.h>

#include "base/console.h"
#include "config/log.h"
#include "manifest/manifest.h"
#include "shell/run.h"
#include "shell/runtime.h"
#include "win/process.h"
#include "win/registry.h"
#include "window/commands.h"
#include "window/frame.h"
#include "window/questions.h"

namespace orvella {

shell::PageSet test_pages();

namespace {

using shell::AppHandle;

constexpr char kUnfinished[] = "unfinished: {}";

// Carries no data. That it is managed at all tells that set_up has finished.
struct SetUp {};

void add_bridge_commands(shell::CommandTable& commands) {
  // Needs the state that set_up hands over as its last step, so it shows what happens to a call
  // that comes in before that.
  commands.add("set_up", {"state"}, [](std::shared_ptr<SetUp>) { return true; });
  commands.add("echo", {"text"}, [](std::string text) { return text; });
  // The text is not ASCII, so a wrong encoding on the way to the page would show.
  commands.add("refuse", []() -> Result<> { return fail("안 됩니다"); });
  commands.add_pooled("pooled_panic", kUnfinished, [] { panic("on the pool"); });
  commands.add_pooled("emit", {"to", "text"}, kUnfinished,
                      [](const AppHandle& app, std::string to, std::string text) {
                        // An empty `to` names no window and takes the general emit.
                        return to.empty() ? app->emit("note", text)
                                          : app->emit_to(to, "note", text);
                      });
}

// Registered twice, once directly and once on the pool, so the same window is built by way of
// both. If building fails, and_then passes the error on and the cursor setting is never tried.
Result<> build_indicator(const AppHandle& app, std::string label) {
  return app
      ->build_window({.label = std::move(label),
                      .page = "guide.html",
                      .inner_size = {130, 34},
                      .visible = false,
                      .decorations = false,
                      .focusable = false,
                      .transparent = true,
                      .always_on_top = true,
                      .skip_taskbar = true})
      .and_then([](const auto& window) { return window->set_ignore_cursor_events(true); });
}

// An unknown label gives null. The extended style shows the page what it can't find out by itself,
// such as whether its window is topmost.
Json describe_window(const AppHandle& app, const std::string& label) {
  const auto window = app->window(label);
  if (!window) return nullptr;
  const auto size = window->inner_size().value();
  return {{"size", {size.width, size.height}},
          {"visible", window->is_visible()},
          {"style", GetWindowLongW(static_cast<HWND>(*window->native_handle()), GWL_EXSTYLE)}};
}

// Has to run on the pool: the posted task blocks the thread that runs it, and from that same
// thread the question could not be asked meanwhile.
std::string ask_while_main_is_busy(const AppHandle& app) {
  // Nothing is ever sent through it. It lives until this function returns, which is after the
  // question has been answered.
  const auto gate = make_channel<bool>();
  (void)app->post([opened = gate.second] { (void)opened.receive(); });
  return window_alive(*app, app->window("main")).text();
}

std::string ask_after_closing(const AppHandle& app, const std::string& label) {
  // Fetched before the close, since the handle itself is what gets tested afterwards.
  const auto window = app->window(label);
  (void)window->close();
  // This question has no limit, and is answered after the close.
  (void)window->inner_size();
  const std::string presence = window_alive(*app, window).text();
  // The suffix tells that show() failed on the closed window, apart from what window_alive said.
  return presence + (window->show() ? "" : " · refused");
}

void add_window_test_commands(shell::CommandTable& commands) {
  commands.add("build_in_place", {"label"}, build_indicator);
  commands.add_pooled("build", {"label"}, kUnfinished, build_indicator);
  commands.add("describe", {"label"}, describe_window);
  commands.add("close_main", [](const AppHandle& app) { return app->window("main")->close(); });
  commands.add_pooled("ask_while_busy", kUnfinished, ask_while_main_is_busy);
  commands.add_pooled("ask_after_closing", {"label"}, kUnfinished, ask_after_closing);
}

void add_system_commands(shell::CommandTable& commands) {
  commands.add("runtime_version", shell::webview_runtime_version);
  commands.add("autostart", {"on"}, [](const AppHandle& app, bool on) {
    // Answers with what the registry holds and not with what was asked for. The value is named
    // "Host" after the product name set in run_host, and a missing one gives "".
    return app->set_autostart(on).map([] {
      return win::read_string(
                 {HKEY_CURRENT_USER, R"(Software\Microsoft\Windows\CurrentVersion\Run)", "Host"})
          .value_or("");
    });
  });
  commands.add_pooled("tray", {"name"}, kUnfinished, [](const AppHandle& app, std::string name) {
    // The callbacks copy the name because they run long after this command has returned. After a
    // second call with another name, the printed lines tell which of the two trays answered.
    return app->set_tray({.tooltip = name,
                          .menu = {{"open", "열기"}, {"panic", "패닉"}},
                          .on_click = [name] { print_line("clicked " + name); },
                          .on_menu =
                              [name](const std::string& id) {
                                if (id == "panic") panic("in a window procedure");
                                print_line(name + " chose " + id);
                              }});
  });
  commands.add("exit", {"code"}, [](const AppHandle& app, std::int32_t code) { app->exit(code); });
}

// Slow enough for the page's first call to come in. As COM does, it serves messages meanwhile.
void set_up(const AppHandle& app) {
  // The null window takes the messages of every window of this thread. The short sleep keeps the
  // loop from using a whole core.
  for (const Millis end = monotonic_now() + 1s; monotonic_now() < end; sleep_for(10ms)) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  const auto frames = std::make_shared<WindowFrames>();
  frames->style = style_native_frame;
  frames->swap_meter_wanted = [](bool wanted) { return wanted; };
  app->manage(frames);
  // Comes last, so whoever finds it can rely on the frames being managed too.
  app->manage(std::make_shared<SetUp>());
}

[[noreturn]] void run_host() {
  shell::Program program = {.autostart_arguments = {"--autostart"}, .setup = set_up};
  add_window_commands(program.commands);
  add_bridge_commands(program.commands);
  add_window_test_commands(program.commands);
  add_system_commands(program.commands);
  program.on_second_instance = [](const AppHandle&, const std::vector<std::string>& arguments) {
    // The first argument is the program itself and is left out: "host a b" prints a and b.
    print_line("second start " + json_text(std::vector(arguments.begin() + 1, arguments.end())));
  };
  program.on_window_event = [](const AppHandle&, shell::Window& window, shell::WindowEvent& event) {
    // Closing "main" only hides it, so the program goes on; other windows close as usual.
    if (event.kind != shell::WindowEvent::Kind::CloseRequested || window.label() != "main") return;
    event.prevent_close = true;
    (void)window.hide();
  };
  program.on_run_event = [](const AppHandle&, shell::RunEvent event) {
    print_line(event == shell::RunEvent::Exit ? "exit" : "exit requested");
  };

  // The product's own files are there too, but for the pages that the test replaces.
  static std::vector files(test_pages().begin(), test_pages().end());
  // Appended, so the test's pages come before the product's pages of the same name. The vector is
  // static and thus lasts as long as the shell can run.
  files.insert(files.end(), embedded_pages().begin(), embedded_pages().end());
  shell::Context context = build_generated_context(files);
  context.product_name = "Host";
  shell::run(std::move(context), std::move(program));
}

}  // namespace
}  // namespace orvella

int main() {
  orvella::start_log();
  orvella::set_record_sink(orvella::app_log_sink_log, orvella::RecordLevel::Warn);
  (void)orvella::catch_panic(orvella::run_host);
  // Reached only after a panic, because run_host never returns. The code 101 thus sets a panic
  // apart from an exit that the page asked for.
  orvella::win::exit_process(101);
}
