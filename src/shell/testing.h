// An application and windows without Windows, for the unit tests of any feature.
#pragma once

#include <atomic>
#include <vector>

#include "base/channel.h"
#include "shell/commands.h"

namespace orvella::shell {

// Records its requests by name. Set the plain members before another thread sees it.
class FakeWindow : public Window {
 public:
  // The other members read options and not built_with, which has been moved from by then. This
  // relies on options being declared before size and visible. The scale of 1 matches the default
  // monitor below.
  explicit FakeWindow(WindowOptions built_with)
      : options(std::move(built_with)),
        size(to_physical(options.inner_size, 1)),
        visible(options.visible) {}

  const std::string& label() const override { return options.label; }

  // Requests succeed even when the window is dead or closed; only the questions that go through
  // answer() can fail.
  Result<> show() override { return change("show", visible, true); }
  Result<> hide() override { return change("hide", visible, false); }
  Result<> unminimize() override { return change("unminimize", minimized, false); }
  Result<> set_focus() override { return request("focus"); }
  Result<> set_always_on_top(bool on) override { return request(fmt::format("on top {}", on)); }
  Result<> set_ignore_cursor_events(bool on) override {
    return request(fmt::format("ignore cursor {}", on));
  }
  // Stores the new size and records, for example, "size 800x600". No event is raised; a test that
  // needs one calls raise().
  Result<> set_size(PhysicalSize to) override {
    size.store(to);
    return request(fmt::format("size {}x{}", to.width, to.height));
  }
  Result<> set_position(PhysicalPosition to) override {
    position.store(to);
    return request(fmt::format("position {},{}", to.x, to.y));
  }
  // Only sets the flag and records the request. The object stays usable for checks, but
  // FakeApp::fake_window no longer finds it.
  Result<> close() override { return change("close", closed, true); }
  // Messages to the page go to a list of their own and do not show up among the requests.
  Result<> post_to_page(std::string json) override {
    posted.lock()->push_back(std::move(json));
    return {};
  }
  void on_event(std::function<void(WindowEvent&)> handler) override {
    handlers.lock()->push_back(std::move(handler));
  }

  // The object's own address serves as the handle. It tells windows apart but means nothing to the
  // system.
  Result<NativeWindow> native_handle() override { return answer<NativeWindow>(this); }
  // The window has no frame, so the inner and outer sizes are the same.
  Result<PhysicalSize> inner_size() override { return answer(size.load()); }
  Result<PhysicalSize> outer_size() override { return answer(size.load()); }
  Result<PhysicalPosition> outer_position() override { return answer(position.load()); }
  Result<double> scale_factor() override { return answer(monitor.scale_factor); }
  Result<Monitor> current_monitor() override { return answer(monitor); }
  // These two return a plain bool and cannot fail, so they keep answering when dead is set.
  bool is_visible() const override { return visible; }
  bool is_minimized() const override { return minimized; }

  // Plays the part of the system. The handlers run on the calling thread in the order they were
  // added and share one event, so a later handler sees what an earlier one changed in it.
  void raise(WindowEvent::Kind kind) {
    WindowEvent event{kind};
    for (const auto& handler : handlers.load()) handler(event);
  }

  const WindowOptions options;
  Monitor monitor{{{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1040}}, 1};
  Guarded<PhysicalSize> size;
  Guarded<PhysicalPosition> position;
  // The initial value of visible comes from the options, in the constructor.
  std::atomic<bool> visible, minimized = false, closed = false;
  // Only the label is left: every question fails.
  std::atomic<bool> dead = false;
  Guarded<std::vector<std::string>> requests, posted;
  Guarded<std::vector<std::function<void(WindowEvent&)>>> handlers;

 private:
  Result<> request(std::string name) {
    requests.lock()->push_back(std::move(name));
    return {};
  }

  // The flag changes before the name is recorded, so a thread that sees the request in the list
  // also sees the new state.
  Result<> change(std::string name, std::atomic<bool>& flag, bool value) {
    flag = value;
    return request(std::move(name));
  }

  template <class T>
  Result<T> answer(T value) const {
    if (dead) return fail("the window is gone");
    return value;
  }
};

// Every thread counts as its main thread, and tasks run in place.
class FakeApp : public App {
 public:
  struct Event {
    // Empty for an event to all.
    std::string label;
    std::string name;
    Json payload;
  };

  bool on_main_thread() const override { return true; }
  // The task has finished when this returns, and a task that posts another runs it nested. A
  // caller that holds a lock here runs the task under that lock.
  Result<> post(Task task) override {
    task();
    return {};
  }
  Result<> spawn_blocking(Task task) override { return post(std::move(task)); }

  // An empty label marks an event to all. Events are only recorded here and do not reach the
  // posted list of a window.
  Result<> emit(std::string_view event, const Json& payload) override {
    return emit_to("", event, payload);
  }
  Result<> emit_to(std::string_view label, std::string_view event, const Json& payload) override {
    events.lock()->push_back({std::string(label), std::string(event), payload});
    return {};
  }

  WindowHandle window(std::string_view label) override { return fake_window(label); }

  // Closed windows stay in built for later checks but are skipped here, so a label can be used
  // again. If two open windows share a label, the one built first is returned.
  std::shared_ptr<FakeWindow> fake_window(std::string_view label) {
    for (const auto& window : built.load()) {
      if (window->label() == label && !window->closed) return window;
    }
    return nullptr;
  }

  Result<WindowHandle> build_window(WindowOptions options) override {
    // A set build_error fails the call before anything is recorded.
    if (build_error) return fail(*build_error);
    const auto window = std::make_shared<FakeWindow>(std::move(options));
    built.lock()->push_back(window);
    // The page counts as loaded at once. The window is already listed, so the callback can find it
    // by its label.
    if (window->options.on_page_loaded) window->options.on_page_loaded();
    return window;
  }

  Result<Monitor> primary_monitor() override { return monitor; }
  Result<> set_tray(TrayOptions options) override {
    tray.store(std::move(options));
    return {};
  }
  // With autostart_error set, the stored setting stays as it was.
  Result<> set_autostart(bool on) override {
    if (autostart_error) return fail(*autostart_error);
    autostart = on;
    return {};
  }
  // Only notes the code and returns, so the code after an exit request keeps running in a test. A
  // later call replaces the code.
  void exit(int code) override { exit_code.store(code); }
  void clean_up_before_exit() override { tray.store(std::nullopt); }

  std::optional<std::string> build_error, autostart_error;
  // A Result, so that a test can also assign a failure.
  Result<Monitor> monitor = Monitor{{{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1040}}, 1};
  Guarded<std::vector<Event>> events;
  Guarded<std::vector<std::shared_ptr<FakeWindow>>> built;
  Guarded<std::optional<TrayOptions>> tray;
  Guarded<std::optional<int>> exit_code;
  std::atomic<bool> autostart = false;
};

// Calls a command as a page would, and waits for its reply.
inline Reply call_command(const CommandTable& commands, const AppHandle& app,
                          const std::string& name, std::string_view arguments = "{}") {
  // The reply comes through a channel because a handler may answer from another thread, or after
  // invoke_handler has returned.
  const auto channel = make_channel<Reply>();
  const auto answer = [sender = channel.first](Reply reply) { sender.send(std::move(reply)); };
  // The arguments must be valid JSON, and they are parsed even if the command turns out to be
  // unknown.
  if (!commands.invoke_handler(app, name, parse_json(arguments).value(), answer)) {
    return fail("Command {} not found", name);
  }
  // A handler that does not answer holds up the test for 30 seconds at most.
  return channel.second.receive_within(30s).value();
}

}  // namespace orvella::shell
