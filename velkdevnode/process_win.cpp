#include "velkdevnode/process_win.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "velkdevnode/command_line.h"
#include "velkdevnode/handles_win.h"
#include "velkdevnode/text.h"

namespace velkdevnode {
namespace {

constexpr DWORD kLongestPath = 32768;

tl::unexpected<OsError> last_os_error() {
  return tl::unexpected<OsError>(static_cast<int32_t>(GetLastError()));
}

class Process final : public Child {
 public:
  tl::expected<void, OsError> start(const std::wstring& program,
                                    const std::vector<std::string>& args) {
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof inherited, .bInheritHandle = TRUE};
    const Handle input = own(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inherited, OPEN_EXISTING, 0, nullptr));
    if (!input) return last_os_error();

    std::array<Handle, 2> write_ends;
    for (size_t i = 0; i < pipes_.size(); ++i) {
      HANDLE read_end, write_end;
      if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return last_os_error();
      pipes_[i].reset(read_end);
      write_ends[i].reset(write_end);
      if (!SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0)) return last_os_error();
    }

    STARTUPINFOW startup{.cb = sizeof startup,
                         .dwFlags = STARTF_USESTDHANDLES,
                         .hStdInput = input.get(),
                         .hStdOutput = write_ends[0].get(),
                         .hStdError = write_ends[1].get()};
    std::wstring line = widen(join_command_line(to_utf8_lossy(units_of(program)), args));
    PROCESS_INFORMATION started;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
      return last_os_error();
    }
    const Handle thread(started.hThread);
    process_.reset(started.hProcess);
    return {};
  }

  tl::expected<ExitCode, OsError> wait(DWORD milliseconds) {
    DWORD code;
    if (WaitForSingleObject(process_.get(), milliseconds) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_.get(), &code)) {
      return last_os_error();
    }
    return code;
  }

  size_t read(Stream stream, std::span<char> buffer) override {
    DWORD size = 0;
    // A write of no bytes arrives as a read of none, which is not the end.
    while (size == 0) {
      if (!ReadFile(pipe(stream).get(), buffer.data(), buffer.size(), &size, nullptr)) return 0;
    }
    return size;
  }

  void close(Stream stream) override { pipe(stream).reset(); }

  std::optional<ExitCode> exit_code() override {
    const auto code = wait(0);
    return code ? std::optional(*code) : std::nullopt;
  }

  void kill() override { TerminateProcess(process_.get(), kFailure); }

 private:
  Handle& pipe(Stream stream) { return pipes_[static_cast<size_t>(stream)]; }

  Handle process_;
  std::array<Handle, 2> pipes_;
};

void drain(Child& child, Stream stream) {
  std::array<char, 8192> buffer;
  while (child.read(stream, buffer) > 0) {
  }
  child.close(stream);
}

}  // namespace

void report_panic(std::source_location where) {
  std::ignore =
      write_std_stream(Stream::kError, format_tool_line(internal_failure_message(where)) + '\n');
  terminate_self(kInternalFailure);
}

void terminate_self(ExitCode code) {
  TerminateProcess(GetCurrentProcess(), code);
  ExitProcess(code);
}

bool write_std_stream(Stream stream, std::string_view line) {
  static std::array<std::mutex, 2> locks;
  const std::lock_guard lock(locks[static_cast<size_t>(stream)]);

  const HANDLE handle = GetStdHandle(stream == Stream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (!handle || handle == INVALID_HANDLE_VALUE) return true;
  for (DWORD written; !line.empty(); line.remove_prefix(written)) {
    if (!WriteFile(handle, line.data(), line.size(), &written, nullptr)) {
      return GetLastError() == ERROR_INVALID_HANDLE;
    }
    if (written == 0) return false;
  }
  return true;
}

tl::expected<std::shared_ptr<Child>, OsError> start_own_program(
    const std::vector<std::string>& args) {
  std::wstring path(kLongestPath, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), kLongestPath);
  if (length == 0 || length >= kLongestPath) return last_os_error();

  auto process = std::make_shared<Process>();
  if (const auto started = process->start(path.substr(0, length), args); !started) {
    return tl::unexpected(started.error());
  }
  return process;
}

tl::expected<ExitCode, OsError> run_system_program(std::string_view name,
                                                   const std::vector<std::string>& args) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return last_os_error();

  Process process;
  if (const auto started = process.start(folder + (L"\\" + widen(name)), args); !started) {
    return tl::unexpected(started.error());
  }
  // Both at once: the program stalls as soon as either pipe is full.
  const std::jthread errors([&] { drain(process, Stream::kError); });
  drain(process, Stream::kOut);
  return process.wait(INFINITE);
}

}  // namespace velkdevnode
