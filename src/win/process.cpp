/*
 * Wraps Windows calls about the running process: its arguments, path, environment, token and end,
 * plus the lookup of known folders. Most failures come back as a Result that carries the system's
 * message.
 */
#include "win/process.h"

#include <shellapi.h>

#include <cstdlib>

#include "base/system_win.h"
#include "win/com.h"
#include "win/error.h"
#include "win/handle.h"

namespace orvella::win {

std::vector<std::string> command_line_arguments() {
  int count = 0;
  const Owned<wchar_t**, LocalFree> list(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> arguments;
  // A null list gives no arguments at all, not even the program's name.
  for (int i = 0; list && i < count; ++i) arguments.push_back(narrow(list.get()[i]));
  return arguments;
}

Result<Path> program_path() {
  std::wstring path(32768, L'\0');
  const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (size == 0) return fail(os_error_text(GetLastError()));
  // `size` leaves out the terminating null.
  return path.substr(0, size);
}

Result<Path> known_folder(const KNOWNFOLDERID& id) {
  TaskText path;
  // KF_FLAG_DONT_VERIFY returns the path even if the folder does not exist.
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, path.put());
  if (FAILED(result)) return fail(hresult_text(result));
  return path.get();
}

Result<> set_environment_variable(std::string_view name, std::optional<std::string_view> value) {
  // Windows reports an error for deleting a variable that is not there; here that counts as done.
  if (!value && !environment_variable(name)) return {};
  if (SetEnvironmentVariableW(wide(name).c_str(), value ? wide(*value).c_str() : nullptr))
    return {};
  return fail(last_error_text());
}

Result<bool> token_has_uiaccess() {
  Handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) {
    return fail("OpenProcessToken 실패: {}", last_error_text());
  }
  DWORD granted = 0;
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenUIAccess, &granted, sizeof granted, &size)) {
    return fail("GetTokenInformation(TokenUIAccess) 실패: {}", last_error_text());
  }
  return granted != 0;
}

// No destructors or atexit handlers run, so buffered output must be flushed beforehand.
void exit_process(int code) {
  // ExitProcess would run the DLLs' detach code, which can hang on a lock of a thread it has ended.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  std::_Exit(code);
}

}  // namespace orvella::win
