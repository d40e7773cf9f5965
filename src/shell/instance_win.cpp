#include "shell/instance_win.h"

#include "base/clock.h"
#include "base/panic.h"
#include "base/records.h"
#include "base/text.h"
#include "win/error.h"
#include "win/process.h"

namespace orvella::shell {
namespace {

constexpr ULONG_PTR kArgumentsTag = 0x4F525641;

// Longer than the slowest exit, so that starting during one takes over from it.
constexpr Millis kHandOverLimit = 15s;

bool forward_arguments(HWND instance) {
  DWORD process = 0;
  GetWindowThreadProcessId(instance, &process);
  // The user started this process, so only it may give the foreground away.
  AllowSetForegroundWindow(process);

  std::string bytes = join(win::command_line_arguments(), std::string_view("\0", 1));
  COPYDATASTRUCT data = {kArgumentsTag, static_cast<DWORD>(bytes.size()), bytes.data()};
  DWORD_PTR taken = FALSE;
  return SendMessageTimeoutW(instance, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ERRORONEXIT, static_cast<UINT>(kHandOverLimit.count()), &taken) &&
         taken;
}

}  // namespace

std::optional<win::Handle> become_only_instance(const std::wstring& name) {
  // The other instance may not have its window yet, or be on its way out.
  const Millis deadline = monotonic_now() + kHandOverLimit;
  do {
    win::Handle lock(CreateMutexW(nullptr, FALSE, name.c_str()));
    // Access is denied to the lock of an elevated instance.
    if (!lock && GetLastError() != ERROR_ACCESS_DENIED) {
      panic("the instance lock could not be created: " + win::last_error_text());
    }
    if (lock && WaitForSingleObject(lock.get(), 0) != WAIT_TIMEOUT) return lock;
    const HWND instance = FindWindowW(name.c_str(), nullptr);
    if (instance && forward_arguments(instance)) return std::nullopt;
    sleep_for(50ms);
  } while (monotonic_now() < deadline);
  record(RecordLevel::Warn, "another instance is running and does not answer");
  return std::nullopt;
}

std::optional<std::vector<std::string>> forwarded_arguments(const COPYDATASTRUCT& data) {
  if (data.dwData != kArgumentsTag || !data.lpData) return std::nullopt;
  const std::string bytes = to_valid_utf8({static_cast<const char*>(data.lpData), data.cbData});
  const auto pieces = split(bytes, '\0');
  return std::vector<std::string>(pieces.begin(), pieces.end());
}

}  // namespace orvella::shell
