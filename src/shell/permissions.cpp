/*
 * Decides from a fixed table which shell operations a page may call, and from the context which
 * windows may call them. The three checks are independent of each other: the caller has to tell a
 * shell operation from an application command, then ask about both the window and the operation.
 */
#include "shell/permissions.h"

#include <algorithm>

#include "base/text.h"

namespace orvella::shell {
namespace {

struct Grant {
  std::string_view prefix;
  std::string_view operations;
};

// Names are separated by single spaces. A literal that continues on the next line must end with a
// space, or its last name fuses with the next one and neither is granted.
constexpr Grant kGrants[] = {
    {"plugin:app|",
     "bundle_type identifier name register_listener remove_listener shell_version "
     "supports_multiple_windows version"},
    {"plugin:event|", "emit emit_to listen unlisten"},
    {"plugin:image|", "from_bytes from_path new rgba size"},
    {"plugin:menu|",
     "append create_default get insert is_checked is_enabled items new popup prepend remove "
     "remove_at set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
     "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
    {"plugin:path|",
     "basename dirname extname is_absolute join normalize resolve resolve_directory"},
    {"plugin:resources|", "close"},
    {"plugin:tray|",
     "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
     "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
    {"plugin:webview|", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
    {"plugin:window|",
     "activity_name available_monitors current_monitor cursor_position get_all_windows "
     "inner_position inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated "
     "is_enabled is_focused is_fullscreen is_maximizable is_maximized is_minimizable is_minimized "
     "is_resizable is_visible monitor_from_point outer_position outer_size primary_monitor "
     "scale_factor scene_identifier set_position set_size theme title"},
};

}  // namespace

bool is_shell_operation(std::string_view command) { return command.starts_with("plugin:"); }

// Labels are compared whole, so an empty list grants no window.
bool is_granted_window(const Context& context, std::string_view label) {
  return std::ranges::count(context.granted_windows, label) > 0;
}

// What follows the prefix must equal a listed name: "plugin:event|emit" passes, while
// "plugin:window|close" is refused because close is not in that list. The prefix test comes first
// because substr throws when the command is shorter than the prefix.
bool is_granted_operation(std::string_view command) {
  return std::ranges::any_of(kGrants, [&](const Grant& grant) {
    return command.starts_with(grant.prefix) &&
           std::ranges::count(split(grant.operations, ' '), command.substr(grant.prefix.size())) >
               0;
  });
}

}  // namespace orvella::shell
