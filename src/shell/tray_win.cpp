/*
 * Shows one icon in the notification area and turns its mouse messages into calls of the
 * TrayOptions handlers. The owner window receives these messages and passes them to on_message.
 * The stored options double as the state: while they are set the icon is wanted, and it is added
 * again whenever Explorer announces a new taskbar.
 */
#include "shell/tray_win.h"

#include <shellapi.h>

#include "base/records.h"
#include "base/system_win.h"
#include "win/handle.h"

namespace orvella::shell {
namespace {

// The owner must not use this number for another message of its own.
constexpr UINT kTrayMessage = WM_APP + 1;

// The window and the ID together identify the icon, so changing, adding and deleting all have to
// start from here.
NOTIFYICONDATAW icon_of(HWND owner) {
  return {.cbSize = sizeof(NOTIFYICONDATAW), .hWnd = owner, .uID = 1};
}

}  // namespace

Tray::Tray(HWND owner)
    : owner_(owner), taskbar_created_(RegisterWindowMessageW(L"TaskbarCreated")) {
  // UI access and elevation both put this process above Explorer's integrity level.
  for (const UINT message : {taskbar_created_, kTrayMessage}) {
    ChangeWindowMessageFilterEx(owner, message, MSGFLT_ALLOW, nullptr);
  }
}

Result<> Tray::show(TrayOptions options) {
  // Stored before the attempt and kept if it fails, so that the taskbar's next announcement can
  // try again.
  options_ = std::move(options);
  return add_icon();
}

Result<> Tray::add_icon() const {
  // Explorer takes a copy.
  const win::Owned<HICON, DestroyIcon> image(static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), IDI_APPLICATION, IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
  NOTIFYICONDATAW icon = icon_of(owner_);
  // If the image could not be loaded, the icon is still added, without a picture.
  icon.uFlags = NIF_MESSAGE | NIF_TIP | (image ? NIF_ICON : 0);
  icon.uCallbackMessage = kTrayMessage;
  icon.hIcon = image.get();
  // A longer tooltip is cut. copy() writes no terminator, so the last element is left at its
  // initial zero.
  win::wide(options_->tooltip).copy(icon.szTip, std::size(icon.szTip) - 1);
  // Changing comes first because it succeeds when the icon is already there. It fails on the first
  // call and after a restart of Explorer, and then the icon is added.
  if (Shell_NotifyIconW(NIM_MODIFY, &icon) || Shell_NotifyIconW(NIM_ADD, &icon)) return {};
  return fail("the notification area did not take the icon");
}

void Tray::remove() {
  // Clearing the options makes a second call do nothing, and stops a new taskbar from bringing the
  // icon back.
  if (!std::exchange(options_, std::nullopt)) return;
  NOTIFYICONDATAW icon = icon_of(owner_);
  Shell_NotifyIconW(NIM_DELETE, &icon);
}

void Tray::on_message(UINT message, LPARAM lparam) {
  if (!options_) return;
  if (message == taskbar_created_) {
    if (const auto added = add_icon(); !added) record(RecordLevel::Warn, added.error());
  } else if (message == kTrayMessage) {
    // A copy, because the tray can be replaced while its menu is open.
    const TrayOptions options = *options_;
    if (lparam == WM_LBUTTONUP && options.on_click) options.on_click();
    if (lparam == WM_RBUTTONUP) open_menu(options);
  }
}

void Tray::open_menu(const TrayOptions& options) const {
  const win::Owned<HMENU, DestroyMenu> menu(CreatePopupMenu());
  // Commands count from 1 because TrackPopupMenu returns 0 when nothing is chosen. Choosing the
  // third item gives 3, which is index 2 in the menu.
  UINT_PTR number = 0;
  for (const TrayMenuItem& item : options.menu) {
    AppendMenuW(menu.get(), MF_STRING, ++number, win::wide(item.text).c_str());
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without the foreground and a message afterwards, a click elsewhere leaves the menu open.
  SetForegroundWindow(owner_);
  // Returns the choice directly instead of sending WM_COMMAND. Until then it runs a message loop
  // of its own, so on_message can be entered again.
  const int chosen = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                    cursor.x, cursor.y, 0, owner_, nullptr);
  PostMessageW(owner_, WM_NULL, 0, 0);
  if (chosen > 0 && options.on_menu) options.on_menu(options.menu.at(chosen - 1).id);
}

}  // namespace orvella::shell
