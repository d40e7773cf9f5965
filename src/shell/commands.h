// The commands that pages call. A body's parameter types say what it is given:
//
//   AppHandle             the application; it has no name in the list
//   std::shared_ptr<T>    the shared state of that type
//   anything else         the argument of that name (see arguments.h)
//
//   commands.add("set_mute", {"state", "on"},
//                [](std::shared_ptr<AudioState> state, bool on) -> Result<> { ... });
//   commands.add_pooled("list_inputs", "장치 목록 작업이 끝나지 않았습니다: {}", list_inputs_task);
//
// A body returns nothing, a value, an optional value or a Result of one of these.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <tuple>

#include "shell/app.h"
#include "shell/arguments.h"

namespace orvella::shell {

// Hands a call's parameters out in order. One that fails comes out empty, and the first is noted.
class Parameters {
 public:
  Parameters(const AppHandle& app, std::string_view command, std::span<const std::string> names,
             const Json& arguments)
      : app_(app), command_(command), names_(names), arguments_(arguments) {}

  AppHandle take(As<AppHandle>) { return app_; }

  template <class State>
  std::shared_ptr<State> take(As<std::shared_ptr<State>>) {
    const std::string& name = next_name();
    if (auto state = app_->state<State>()) return state;
    refuse_state(name);
    return {};
  }

  template <class T>
  T take(As<T> type) {
    const std::string& name = next_name();
    const Json* value = find(name);
    if (!value) return {};
    auto read = read_argument(*value, type);
    if (read) return std::move(*read);
    refuse_value(name, read.error());
    return {};
  }

  [[nodiscard]] const std::optional<std::string>& refusal() const { return refusal_; }

 private:
  const std::string& next_name() { return names_[taken_++]; }
  const Json* find(const std::string& name);
  void refuse_state(const std::string& name);
  void refuse_value(const std::string& name, std::string_view reason);

  const AppHandle& app_;
  std::string_view command_;
  std::span<const std::string> names_;
  const Json& arguments_;
  std::size_t taken_ = 0;
  std::optional<std::string> refusal_;
};

// The rejection of a pooled command whose body never returned, made from the reason.
struct Unfinished {
  // "{}" stands for the reason.
  Unfinished(const char* text);

  template <std::invocable<const std::string&> Describe>
  Unfinished(Describe body) : describe(std::move(body)) {}

  std::function<std::string(const std::string& reason)> describe;
};

class CommandTable {
 public:
  // The body runs on the main thread, so it must be short. Its panic ends the program.
  template <class Body>
  void add(std::string name, Body body) {
    insert(std::move(name), {{}, bind<0>(std::function(std::move(body)))});
  }

  template <std::size_t N, class Body>
  void add(std::string name, const char* const (&names)[N], Body body) {
    insert(std::move(name), {{names, names + N}, bind<N>(std::function(std::move(body)))});
  }

  // The body runs off the main thread, and its panic costs only that call.
  template <class Body>
  void add_pooled(std::string name, Unfinished unfinished, Body body) {
    insert(std::move(name), {{}, bind<0>(std::function(std::move(body))), std::move(unfinished)});
  }

  template <std::size_t N, class Body>
  void add_pooled(std::string name, const char* const (&names)[N], Unfinished unfinished,
                  Body body) {
    insert(std::move(name),
           {{names, names + N}, bind<N>(std::function(std::move(body))), std::move(unfinished)});
  }

  // False for an unknown name. Otherwise `answer` is called exactly once, on any thread.
  bool invoke_handler(const AppHandle& app, const std::string& name, Json arguments,
                      std::function<void(Reply)> answer) const;

  [[nodiscard]] std::vector<std::string> names() const;

 private:
  struct Command {
    std::vector<std::string> names;
    std::function<Reply(Parameters&)> run;
    std::optional<Unfinished> unfinished;
  };

  template <std::size_t Names, class Outcome, class... Types>
  static std::function<Reply(Parameters&)> bind(std::function<Outcome(Types...)> body) {
    static_assert(Names == (0 + ... + !std::same_as<std::decay_t<Types>, AppHandle>),
                  "name every parameter but the application");
    return [body = std::move(body)](Parameters& parameters) -> Reply {
      // Braces take the parameters from left to right.
      std::tuple<std::decay_t<Types>...> values{parameters.take(As<std::decay_t<Types>>())...};
      if (parameters.refusal()) return fail(*parameters.refusal());
      if constexpr (std::is_void_v<Outcome>) {
        std::apply(body, std::move(values));
        return to_reply(nullptr);
      } else {
        return to_reply(std::apply(body, std::move(values)));
      }
    };
  }

  void insert(std::string name, Command command);

  std::map<std::string, std::shared_ptr<const Command>> commands_;
};

}  // namespace orvella::shell
