/*
 * Starts programs through CreateProcessW and returns Windows' error number on failure. Both public
 * functions end in create_process, which builds the command line. start_piped first prepares the
 * null device, a pipe and the list of handles the child may inherit. Owners close the handles on
 * every way out.
 */
#include "win/child.h"

#include <vector>

#include "base/scope_exit.h"
#include "base/system_win.h"

namespace orvella::win {
namespace {

// In a return statement this runs before the locals are destroyed, so closing their handles cannot
// overwrite the error.
tl::unexpected<DWORD> last_error() { return tl::unexpected(GetLastError()); }

tl::expected<Handle, DWORD> create_process(const Path& program, std::string_view arguments,
                                           DWORD flags, STARTUPINFOW& startup) {
  // The quotes keep a path with spaces in one piece. The string must be writable, as
  // CreateProcessW may change it in place.
  std::wstring command_line = L'"' + program.native() + L"\" " + wide(arguments);
  PROCESS_INFORMATION created;
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                      (startup.dwFlags & STARTF_USESTDHANDLES) != 0, flags, nullptr, nullptr,
                      &startup, &created)) {
    return last_error();
  }
  // Owned only to be closed here; the new process runs on without it.
  const Handle thread(created.hThread);
  return Handle(created.hProcess);
}

}  // namespace

tl::expected<void, DWORD> start_detached(const Path& program, std::string_view arguments) {
  STARTUPINFOW startup{.cb = sizeof startup};
  return create_process(program, arguments, 0, startup).map([](Handle) {});
}

tl::expected<PipedChild, DWORD> start_piped(const Path& program, std::string_view arguments) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const Handle null_device(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                       OPEN_EXISTING, 0, nullptr));
  Handle reading, writing;
  // Both pipe ends start out not inheritable, and only the writing end is then changed. The handle
  // list below accepts inheritable handles only.
  if (!null_device || !CreatePipe(reading.put(), writing.put(), nullptr, 0) ||
      !SetHandleInformation(writing.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    return last_error();
  }

  SIZE_T size = 0;
  // This call is expected to fail; it only reports the size needed.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<std::byte> storage(size);
  STARTUPINFOEXW startup{{.cb = sizeof startup,
                          .dwFlags = STARTF_USESTDHANDLES,
                          .hStdInput = null_device.get(),
                          .hStdOutput = writing.get(),
                          .hStdError = null_device.get()},
                         reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data())};
  if (!InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size)) return last_error();
  const ScopeExit delete_list([&] { DeleteProcThreadAttributeList(startup.lpAttributeList); });
  // The attribute list stores a pointer to this array, so the array must still exist when the
  // process is created.
  HANDLE inherited[] = {null_device.get(), writing.get()};
  if (!UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                 inherited, sizeof inherited, nullptr, nullptr)) {
    return last_error();
  }
  // Our own writing end closes on return. Otherwise a reader would never see the end of the output
  // after the child exits.
  return create_process(program, arguments, CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                        startup.StartupInfo)
      .map([&](Handle process) {
        return PipedChild{std::move(process), std::move(reading)};
      });
}

}  // namespace orvella::win
