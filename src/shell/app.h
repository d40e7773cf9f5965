// The running application, as features see it. Any thread may use it.
#pragma once

#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "base/guarded.h"
#include "base/json_fwd.h"
#include "base/result.h"
#include "base/thread.h"
#include "shell/tray.h"
#include "shell/window.h"

namespace orvella::shell {

class App {
 public:
  virtual ~App() = default;

  // Shares one state of each type; the first of a type stays.
  template <class State>
  void manage(std::shared_ptr<State> state) {
    states_.lock()->emplace(typeid(State), std::move(state));
  }

  // Null until the state has been shared.
  template <class State>
  [[nodiscard]] std::shared_ptr<State> state() {
    const auto states = states_.lock();
    const auto found = states->find(typeid(State));
    return found == states->end() ? nullptr : std::static_pointer_cast<State>(found->second);
  }

  [[nodiscard]] virtual bool on_main_thread() const = 0;

  // Never waits and never runs in place. Tasks run in order, one at a time, once set-up has ended.
  virtual Result<> post(Task task) = 0;

  // For work that may block. A panic ends only that task.
  virtual Result<> spawn_blocking(Task task) = 0;

  // Neither waits. A page that is not there, or not listening, is no failure.
  virtual Result<> emit(std::string_view event, const Json& payload) = 0;
  virtual Result<> emit_to(std::string_view label, std::string_view event, const Json& payload) = 0;

  // Null when there is none. Never waits.
  [[nodiscard]] virtual WindowHandle window(std::string_view label) = 0;

  // Another thread waits for the main thread and for the web view, so it must hold no lock that
  // the main thread takes. On the main thread the web view follows later, and the window goes
  // again if that fails.
  virtual Result<WindowHandle> build_window(WindowOptions options) = 0;

  virtual Result<Monitor> primary_monitor() = 0;

  // Replaces the icon that is there. Another thread waits for the main thread.
  virtual Result<> set_tray(TrayOptions options) = 0;

  // Starting with Windows, for this user. Disabling what is not enabled succeeds.
  virtual Result<> set_autostart(bool on) = 0;

  // Returns at once; the main thread then raises the exit events and ends the process.
  virtual void exit(int code) = 0;

  // Removes the tray icon, for a caller that will end the process itself.
  virtual void clean_up_before_exit() = 0;

 private:
  // Not ordered: MinGW's order of types contradicts itself once a file-local type is among them.
  Guarded<std::unordered_map<std::type_index, std::shared_ptr<void>>> states_;
};

using AppHandle = std::shared_ptr<App>;

}  // namespace orvella::shell
