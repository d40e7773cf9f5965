// Acts as the user and as other programs. index.js describes the commands.
#include "link/link_win.h"

#include <windows.h>

#include <shellapi.h>
#include <winternl.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

using Arguments = std::span<wchar_t*>;

// Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal: "0x10" is 16 and "010" is
// 8. Text that is no number gives 0.
long long number(const wchar_t* text) { return std::wcstoll(text, nullptr, 0); }

// Keeps the process, and with it the window or file handle its caller opened, until it is ended
// from outside or receives WM_QUIT.
[[noreturn]] void stay() {
  std::printf("ready %lu\n", GetCurrentProcessId());
  // Output to a pipe is buffered, so without the flush the reader would not see the line while the
  // process lives.
  std::fflush(stdout);
  for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) DispatchMessageW(&message);
  std::exit(0);
}

// Walks the top-level windows from the front of the z-order to the back, so the order of the lines
// is itself a result. The fields are class, title, handle, left, top, width, height, visible,
// foreground and extended style.
bool list_windows(Arguments) {
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    wchar_t class_name[128] = {}, title[128] = {};
    RECT box{};
    GetClassNameW(window, class_name, std::size(class_name));
    // Reads the title without sending the window a message, so a hung program cannot block the
    // listing.
    InternalGetWindowText(window, title, std::size(title));
    GetWindowRect(window, &box);
    std::printf("%s\t%s\t%lld\t%ld\t%ld\t%ld\t%ld\t%d\t%d\t%lu\n", narrow(class_name).c_str(),
                narrow(title).c_str(), reinterpret_cast<long long>(window), box.left, box.top,
                box.right - box.left, box.bottom - box.top, IsWindowVisible(window),
                window == GetForegroundWindow(), GetWindowLongW(window, GWL_EXSTYLE));
  }
  return true;
}

// The values are window, message, wParam and lParam. Success means only that the message was
// queued.
bool post(Arguments values) {
  return PostMessageW(reinterpret_cast<HWND>(number(values[0])), number(values[1]),
                      number(values[2]), number(values[3]));
}

// Takes the same values as post but returns after the window has handled the message. The window's
// own result is dropped.
bool send(Arguments values) {
  SendMessageW(reinterpret_cast<HWND>(number(values[0])), number(values[1]), number(values[2]),
               number(values[3]));
  return true;
}

// The owner window and the id 1 together name the icon. No flags are set, so NIM_MODIFY changes
// nothing and merely succeeds if the icon exists.
bool tell_tray(DWORD action, const wchar_t* owner) {
  NOTIFYICONDATAW icon{
      .cbSize = sizeof icon, .hWnd = reinterpret_cast<HWND>(number(owner)), .uID = 1};
  return Shell_NotifyIconW(action, &icon);
}

// Only an icon that is there can be changed.
bool has_icon(Arguments owner) { return tell_tray(NIM_MODIFY, owner[0]); }

// Imitates a new taskbar: the icon disappears, then the message that a taskbar broadcasts on
// creation invites programs to add theirs again. Without an icon to delete, nothing is broadcast.
bool restart_explorer(Arguments owner) {
  return tell_tray(NIM_DELETE, owner[0]) &&
         SendNotifyMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
}

// A positive code presses a key and a negative one releases it: "17 67 -67 -17" is Ctrl+C. A
// failure ends the sequence at once, so keys pressed earlier stay down.
bool keys(Arguments codes) {
  for (const wchar_t* code : codes) {
    const auto key = static_cast<WORD>(std::abs(number(code)));
    INPUT input{.type = INPUT_KEYBOARD};
    input.ki = {key, static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)),
                number(code) < 0 ? DWORD{KEYEVENTF_KEYUP} : 0};
    if (SendInput(1, &input, sizeof input) != 1) return false;
    Sleep(15);
  }
  return true;
}

// Covers the primary screen with a topmost window, as a full-screen game does. It returns only if
// the window cannot take the foreground; otherwise stay never comes back.
bool game(Arguments) {
  const WNDCLASSW window_class{.lpfnWndProc = DefWindowProcW, .lpszClassName = L"Testbed.Game"};
  RegisterClassW(&window_class);
  const HWND window =
      CreateWindowExW(WS_EX_TOPMOST, window_class.lpszClassName, L"game", WS_POPUP | WS_VISIBLE, 0,
                      0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                      nullptr, nullptr, nullptr);
  if (!SetForegroundWindow(window)) return false;
  stay();
}

bool lock(Arguments path) {
  // Share mode 0 keeps others from opening the file. The handle is deliberately not stored, as it
  // must last until the process ends.
  if (CreateFileW(path[0], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) ==
      INVALID_HANDLE_VALUE)
    return false;
  stay();
}

// Prints the thread and handle counts of the first process whose image name matches exactly, case
// included. It fails if there is none, or if the list does not fit into the megabyte reserved for
// it.
bool usage(Arguments name) {
  std::vector<std::byte> list(1 << 20);
  if (NtQuerySystemInformation(SystemProcessInformation, list.data(), list.size(), nullptr) != 0)
    return false;
  for (const std::byte* at = list.data();;) {
    const auto& process = *reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(at);
    // The name's length is in bytes, so it is halved to count characters.
    if (std::wstring_view(process.ImageName.Buffer, process.ImageName.Length / sizeof(wchar_t)) ==
        name[0]) {
      return std::printf("%lu %lu\n", process.NumberOfThreads, process.HandleCount) > 0;
    }
    if (process.NextEntryOffset == 0) return false;
    // Entries vary in size. Each gives the distance to the next from its own start, and 0 marks
    // the last.
    at += process.NextEntryOffset;
  }
}

// Tests whether the path can be opened for writing. Full sharing on this side tolerates other
// holders, and the handle closes when the process exits.
bool open_device(Arguments path) {
  return CreateFileW(path[0], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr) != INVALID_HANDLE_VALUE;
}

}  // namespace

// The exit code is 0 if the command succeeded and 1 if not. A command name is required, and at()
// throws for an unknown one; each command must be given all the values it indexes, as none checks
// their number.
int wmain(int count, wchar_t** arguments) {
  const std::map<std::wstring, bool (*)(Arguments)> commands{{L"windows", list_windows},
                                                             {L"post", post},
                                                             {L"send", send},
                                                             {L"icon", has_icon},
                                                             {L"explorer", restart_explorer},
                                                             {L"keys", keys},
                                                             {L"game", game},
                                                             {L"lock", lock},
                                                             {L"usage", usage},
                                                             {L"open", open_device}};
  return commands.at(arguments[1])({arguments + 2, arguments + count}) ? 0 : 1;
}
