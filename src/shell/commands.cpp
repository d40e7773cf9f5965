#include "shell/commands.h"

#include <atomic>

#include "base/panic.h"
#include "base/text.h"

namespace orvella::shell {

const Json* Parameters::find(const std::string& name) {
  if (refusal_) return nullptr;
  if (!arguments_.is_object()) {
    refuse_value(
        name,
        fmt::format("command {} has an argument with no name with a non-optional value", command_));
    return nullptr;
  }
  const auto found = arguments_.find(name);
  if (found != arguments_.end()) return &*found;
  refuse_value(name, fmt::format("command {} missing required key {}", command_, name));
  return nullptr;
}

void Parameters::refuse_state(const std::string& name) {
  if (refusal_) return;
  refusal_ = fmt::format("state `{}` for command `{}` has not been registered", name, command_);
}

void Parameters::refuse_value(const std::string& name, std::string_view reason) {
  refusal_ = fmt::format("invalid args `{}` for command `{}`: {}", name, command_, reason);
}

Unfinished::Unfinished(const char* text)
    : describe([text = std::string(text)](const std::string& reason) {
        return replace_all(text, "{}", reason);
      }) {}

void CommandTable::insert(std::string name, Command command) {
  if (commands_.contains(name)) panic(fmt::format("command {} is registered twice", name));
  commands_.emplace(std::move(name), std::make_shared<const Command>(std::move(command)));
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> names;
  for (const auto& entry : commands_) names.push_back(entry.first);
  return names;
}

bool CommandTable::invoke_handler(const AppHandle& app, const std::string& name, Json arguments,
                                  std::function<void(Reply)> answer) const {
  const auto found = commands_.find(name);
  if (found == commands_.end()) return false;

  const auto command = found->second;
  const auto run = [app, name, command, sent = std::make_shared<Json>(std::move(arguments))] {
    Parameters parameters(app, name, command->names, *sent);
    return command->run(parameters);
  };
  if (!command->unfinished) {
    answer(run());
    return true;
  }

  static std::atomic<std::uint64_t> tasks = 0;
  const auto give_up = [command, answer, task = ++tasks](std::string_view how) {
    answer(fail(command->unfinished->describe(fmt::format("task {} {}", task, how))));
  };
  const auto started = app->spawn_blocking([run, answer, give_up] {
    std::optional<Reply> reply;
    const auto finished = catch_panic([&] { reply.emplace(run()); });
    if (!finished) return give_up("panicked with message " + in_quotes(finished.error()));
    answer(std::move(*reply));
  });
  if (!started) give_up("was cancelled");
  return true;
}

}  // namespace orvella::shell
