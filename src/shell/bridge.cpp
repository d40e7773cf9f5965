#include "shell/bridge.h"

#include "base/records.h"
#include "base/text.h"
#include "shell/commands.h"
#include "shell/permissions.h"

namespace orvella::shell {
namespace {

constexpr std::string_view kPageGlobal =
#include "shell/page_global.inc"
    ;

Json size_json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }

Json position_json(PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }

Json monitor_json(const Monitor& monitor) {
  return {{"workArea",
           {{"position", position_json(monitor.work_area.position)},
            {"size", size_json(monitor.work_area.size)}}}};
}

Result<> set_size(Window& window, const Json& arguments) {
  const auto width = read_member<double>(arguments, "width");
  if (!width) return fail(width.error());
  const auto height = read_member<double>(arguments, "height");
  if (!height) return fail(height.error());
  return window.scale_factor().and_then([&](double scale) {
    return window.set_size(to_physical({*width, *height}, scale));
  });
}

Result<> set_position(Window& window, const Json& arguments) {
  const auto x = read_member<std::int32_t>(arguments, "x");
  if (!x) return fail(x.error());
  const auto y = read_member<std::int32_t>(arguments, "y");
  if (!y) return fail(y.error());
  return window.set_position({*x, *y});
}

template <class T>
Reply reply_with(const Result<T>& answer, auto write) {
  return answer ? to_reply(write(*answer)) : fail(answer.error());
}

Reply run_shell_operation(const Context& context, Window& window, std::string_view command,
                          const Json& arguments) {
  if (!is_granted_window(context, window.label()) || !is_granted_operation(command)) {
    return fail("Command {} not allowed by ACL", command);
  }
  // A granted window is sent every event, and its page picks those that it listens for.
  if (command == "plugin:event|listen") return to_reply(nullptr);
  if (command == "plugin:app|version") return to_reply(context.version);
  if (command == "plugin:window|set_size") return to_reply(set_size(window, arguments));
  if (command == "plugin:window|set_position") return to_reply(set_position(window, arguments));
  if (command == "plugin:window|scale_factor") return to_reply(window.scale_factor());
  if (command == "plugin:window|is_visible") return to_reply(window.is_visible());
  if (command == "plugin:window|is_minimized") return to_reply(window.is_minimized());
  if (command == "plugin:window|outer_size") return reply_with(window.outer_size(), size_json);
  if (command == "plugin:window|outer_position") {
    return reply_with(window.outer_position(), position_json);
  }
  if (command == "plugin:window|current_monitor") {
    return reply_with(window.current_monitor(), monitor_json);
  }
  return fail("Command {} is not supported", command);
}

void refuse_message(const Window& window, std::string_view reason) {
  record(RecordLevel::Warn,
         fmt::format("refused a message in window {}: {}", window.label(), ellipsize(reason, 200)));
}

}  // namespace

std::string page_global_script(std::string_view label) {
  return fmt::format("(() => {{\n{}\ninstallShell({}, {});\n}})();", kPageGlobal,
                     json_text(kPageRoot), json_text(label));
}

std::string event_message(std::string_view event, const Json& payload) {
  return json_text({{"event", event}, {"payload", payload}});
}

void receive_page_message(const AppHandle& app, const Context& context,
                          const CommandTable& commands, const WindowHandle& window,
                          std::string_view source, std::string_view message) {
  if (!is_own_address(source)) return refuse_message(*window, "it came from another origin");
  auto call = parse_json(message);
  if (!call) return refuse_message(*window, "it is not JSON");
  const auto id = read_member<std::string>(*call, "id");
  if (!id) return refuse_message(*window, id.error());

  const auto answer = [window, id = *id](Reply reply) {
    Json sent = {{"id", id}};
    if (reply) {
      sent["value"] = std::move(*reply);
    } else {
      sent["error"] = reply.error();
    }
    // The window may have closed meanwhile, and then nobody is waiting.
    (void)window->post_to_page(json_text(sent));
  };

  const auto command = read_member<std::string>(*call, "command");
  if (!command) return answer(fail("invalid call: {}", command.error()));
  Json arguments = std::move((*call)["args"]);
  if (is_shell_operation(*command)) {
    return answer(run_shell_operation(context, *window, *command, arguments));
  }
  if (!commands.invoke_handler(app, *command, std::move(arguments), answer)) {
    answer(fail("Command {} not found", *command));
  }
}

}  // namespace orvella::shell
