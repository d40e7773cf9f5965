#include "base/json.h"
#include "base/records.h"
#include "base/scope_exit.h"
#include "base/system_win.h"
#include "shell/bridge.h"
#include "shell/instance_win.h"
#include "shell/permissions.h"
#include "shell/run.h"
#include "shell/tray_win.h"
#include "shell/window_win.h"
#include "win/error.h"
#include "win/process.h"
#include "win/registry.h"

namespace orvella::shell {
namespace {

// The runtime's first start after a boot can be very slow, but it must not be a hang.
constexpr Millis kWebViewLimit = 60s;
constexpr char kWebViewTimedOut[] = "the WebView2 runtime did not answer";

class WindowsApp final : public App, public std::enable_shared_from_this<WindowsApp> {
 public:
  WindowsApp(Context context, Program program)
      : context_(std::move(context)),
        program_(std::move(program)),
        loop_(win::wide(context_.identifier),
              [this](UINT message, WPARAM wparam, LPARAM lparam) {
                return on_message(message, wparam, lparam);
              }),
        tray_(loop_.window()) {}

  [[noreturn]] void run() {
    const ScopeExit after_a_panic([this] { tray_.remove(); });
    // Set-up takes the default microphone, which a program without a face must not do.
    if (const auto built = build_main_window(); !built) {
      panic("the main window could not be built: " + built.error());
    }
    if (program_.setup) loop_.guard([this] { program_.setup(shared_from_this()); });
    loop_.run();
    end(0);
  }

  bool on_main_thread() const override { return loop_.on_main_thread(); }

  Result<> post(Task task) override { return loop_.post(std::move(task)); }

  // Such work is rare, and a thread of its own cannot be held up by one that hangs.
  Result<> spawn_blocking(Task task) override {
    return spawn_thread("velk-blocking", std::move(task));
  }

  Result<> emit(std::string_view event, const Json& payload) override {
    return send_event(context_.granted_windows, event, payload);
  }

  Result<> emit_to(std::string_view label, std::string_view event, const Json& payload) override {
    if (!is_granted_window(context_, label)) return {};
    return send_event(std::array{std::string(label)}, event, payload);
  }

  WindowHandle window(std::string_view label) override {
    const auto windows = windows_.lock();
    const auto found = windows->find(label);
    return found == windows->end() ? nullptr : found->second;
  }

  Result<WindowHandle> build_window(WindowOptions options) override {
    auto [sender, started] = make_channel<Result<>>();
    const auto window = loop_.ask(
        [this, options, report = std::move(sender)] { return create_window(options, report); });
    if (!window) return fail(window.error());
    if (on_main_thread()) return *window;

    const auto outcome = started.receive_within(kWebViewLimit);
    if (outcome) return outcome->map([&] { return WindowHandle(*window); });
    if (outcome.error() == ReceiveError::Disconnected) return fail("the window was closed");
    (void)post([window = *window] { window->destroy(); });
    return fail(kWebViewTimedOut);
  }

  Result<Monitor> primary_monitor() override {
    return loop_.ask([] {
      return describe_monitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
    });
  }

  Result<> set_tray(TrayOptions options) override {
    return loop_.ask([this, options] { return tray_.show(options); });
  }

  Result<> set_autostart(bool on) override {
    const win::RegistryValue entry = {HKEY_CURRENT_USER,
                                      R"(Software\Microsoft\Windows\CurrentVersion\Run)",
                                      context_.product_name};
    if (!on) {
      const auto removed = win::delete_value(entry);
      if (removed || removed.error() == ERROR_FILE_NOT_FOUND) return {};
      return fail(win::error_text(removed.error()));
    }
    const auto program = win::program_path();
    if (!program) return fail(program.error());
    std::string command = fmt::format("\"{}\"", path_text(*program));
    for (const std::string& argument : program_.autostart_arguments) command += " " + argument;
    return win::write_string(entry, command).map_error(win::error_text);
  }

  void exit(int code) override {
    (void)post([this, code] { end(code); });
  }

  void clean_up_before_exit() override {
    if (on_main_thread()) return tray_.remove();
    auto [sender, done] = make_channel<bool>();
    (void)post([this, report = std::move(sender)] {
      tray_.remove();
      report.send(true);
    });
    // An icon left behind is better than an exit that never comes.
    (void)done.receive_within(3s);
  }

 private:
  Result<> build_main_window() {
    auto [sender, receiver] = make_channel<Result<>>();
    if (auto window = create_window(context_.main_window, sender); !window) {
      return fail(window.error());
    }
    std::optional<Result<>> outcome;
    const auto settled = [&, started = receiver] {
      if (auto received = started.receive_within(0ms)) outcome.emplace(std::move(*received));
      return outcome.has_value();
    };
    return loop_.pump_until(settled, kWebViewLimit) ? *outcome : fail(kWebViewTimedOut);
  }

  Result<std::shared_ptr<WebViewWindow>> create_window(const WindowOptions& options,
                                                       const Sender<Result<>>& started) {
    if (window(options.label)) return fail("a window labelled {} already exists", options.label);
    const auto local_data = win::known_folder(FOLDERID_LocalAppData);
    if (!local_data) return fail(local_data.error());

    // The window owns these callbacks, and keeps itself alive for as long as they can be called.
    const auto created = std::make_shared<WebViewWindow>(loop_, options);
    WebViewWindow& self = *created;
    self.on_event([this, &self](WindowEvent& event) { on_window_event(self, event); });
    WebViewOptions view = {.profile = *local_data / text_path(context_.identifier),
                           .pages = context_.pages,
                           .script = page_global_script(options.label)};
    view.on_started = [&self, started](Result<> outcome) {
      if (!outcome) {
        record(RecordLevel::Error, fmt::format("window {}: {}", self.label(), outcome.error()));
        self.destroy();
      }
      started.send(std::move(outcome));
    };
    // Out of the runtime's callback, in which a command could not wait for anything.
    view.on_message = [this, &self](std::string source, std::string message) {
      (void)post([this, from = self.shared_from_this(), source, text = std::move(message)] {
        receive_page_message(shared_from_this(), context_, program_.commands, from, source, text);
      });
    };

    if (auto made = created->create(std::move(view)); !made) return fail(made.error());
    if (!created->native_handle()) return fail("the window was closed");
    windows_.lock()->emplace(options.label, created);
    return created;
  }

  void on_window_event(Window& window, WindowEvent& event) {
    if (event.kind == WindowEvent::Kind::Destroyed) windows_.lock()->erase(window.label());
    if (program_.on_window_event) program_.on_window_event(shared_from_this(), window, event);
  }

  Result<> send_event(std::span<const std::string> labels, std::string_view event,
                      const Json& payload) {
    const std::string message = event_message(event, payload);
    for (const std::string& label : labels) {
      const WindowHandle target = window(label);
      if (!target) continue;
      const auto sent = target->post_to_page(message);
      if (!sent && sent.error() == kLoopEnded) return sent;
    }
    return {};
  }

  std::optional<LRESULT> on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_COPYDATA:
        return on_second_start(*reinterpret_cast<const COPYDATASTRUCT*>(lparam));
      // Windows may end the process as soon as this message returns.
      case WM_ENDSESSION:
        if (wparam && !ending_) end(0);
        return 0;
      // From a task manager or an installer; by default it would only destroy the loop's window.
      case WM_CLOSE:
        exit(0);
        return 0;
    }
    tray_.on_message(message, lparam);
    return std::nullopt;
  }

  bool on_second_start(const COPYDATASTRUCT& data) {
    const auto arguments = forwarded_arguments(data);
    if (!arguments || ending_) return false;
    if (!program_.on_second_instance) return true;
    return post([this, arguments] { program_.on_second_instance(shared_from_this(), *arguments); })
        .has_value();
  }

  [[noreturn]] void end(int code) {
    ending_ = true;
    if (program_.on_run_event) {
      program_.on_run_event(shared_from_this(), RunEvent::ExitRequested);
      program_.on_run_event(shared_from_this(), RunEvent::Exit);
    }
    tray_.remove();
    // Closing the web views lets the runtime's processes end in good order.
    for (const auto& entry : windows_.load()) entry.second->destroy();
    win::exit_process(code);
  }

  const Context context_;
  const Program program_;
  MainLoop loop_;
  Tray tray_;
  Guarded<std::map<std::string, std::shared_ptr<WebViewWindow>, std::less<>>> windows_;
  bool ending_ = false;
};

}  // namespace

void run(Context context, Program program) {
  // Static, because other threads and the runtime go on using them while a panic unwinds.
  static const auto lock = become_only_instance(win::wide(context.identifier));
  if (!lock) win::exit_process(0);
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  static const win::ComScope com(COINIT_APARTMENTTHREADED);
  static const auto app = std::make_shared<WindowsApp>(std::move(context), std::move(program));
  app->run();
}

}  // namespace orvella::shell
