// What base needs of Windows. system_posix.cpp does the same for the native tests.
#include <fmt/core.h>
#include <windows.h>

#include <algorithm>
#include <memory>

#include "base/clock.h"
#include "base/console.h"
#include "base/files.h"
#include "base/system_win.h"
#include "base/text.h"
#include "base/thread.h"

namespace orvella {
namespace {

using File = std::unique_ptr<void, decltype(&CloseHandle)>;

tl::unexpected<FileError> last_file_error() {
  const DWORD code = GetLastError();
  return tl::unexpected(FileError{os_error_text(code), win::means_not_found(code)});
}

FileResult<File> open_file(const Path& path, DWORD access, DWORD disposition) {
  const HANDLE file =
      CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_file_error();
  return File(file, CloseHandle);
}

FileResult<> write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 24));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), size, &written, nullptr)) return last_file_error();
    if (written == 0) return tl::unexpected(FileError{os_error_text(ERROR_WRITE_FAULT)});
    bytes.remove_prefix(written);
  }
  return {};
}

void print_to(DWORD stream, std::string_view text) {
  const HANDLE out = GetStdHandle(stream);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  const std::string line = std::string(text) + '\n';
  // A console would read bytes in its own code page.
  if (DWORD unused = 0; GetConsoleMode(out, &unused)) {
    const std::wstring units = win::wide(line);
    WriteConsoleW(out, units.data(), static_cast<DWORD>(units.size()), &unused, nullptr);
  } else {
    (void)write_all(out, line);
  }
}

std::string map_case(std::string_view text, DWORD mapping) {
  std::wstring units = win::wide(text);
  const int size = static_cast<int>(units.size());
  LCMapStringEx(LOCALE_NAME_INVARIANT, mapping, units.data(), size, units.data(), size, nullptr,
                nullptr, 0);
  return win::narrow(units);
}

}  // namespace

namespace win {

std::wstring wide(std::string_view text) {
  const std::u16string units = to_utf16(text);
  return {units.begin(), units.end()};
}

std::string narrow(std::wstring_view text) {
  return from_utf16(std::u16string(text.begin(), text.end()));
}

std::optional<std::string> narrow_strict(std::wstring_view text) {
  return from_utf16_strict(std::u16string(text.begin(), text.end()));
}

std::string system_message(unsigned long code) {
  wchar_t buffer[2048];
  const DWORD size = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, buffer, std::size(buffer), nullptr);
  return std::string(trim_end(narrow({buffer, size})));
}

bool means_not_found(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
         code == ERROR_INVALID_DRIVE || code == ERROR_BAD_NETPATH || code == ERROR_BAD_NET_NAME;
}

std::optional<std::string> environment_text(std::string_view name) {
  const auto value = environment_variable(name);
  return value ? narrow_strict(*value) : std::nullopt;
}

std::optional<std::wstring> environment_variable(std::string_view name) {
  const std::wstring wide_name = wide(name);
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD size =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (size == 0 && GetLastError() != ERROR_SUCCESS) return std::nullopt;
    const bool fitted = size < value.size();
    value.resize(size);
    if (fitted) return value;
  }
}

}  // namespace win

void print_line(std::string_view text) { print_to(STD_OUTPUT_HANDLE, text); }
void print_error_line(std::string_view text) { print_to(STD_ERROR_HANDLE, text); }

std::string to_lower(std::string_view text) { return map_case(text, LCMAP_LOWERCASE); }
std::string to_upper(std::string_view text) { return map_case(text, LCMAP_UPPERCASE); }

LocalTime local_time() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void name_this_thread(const std::string& name) {
  // Not in every Windows 10.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, const wchar_t*);
  const auto set_description =
      win::find_export<SetDescription>(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription");
  if (set_description) set_description(GetCurrentThread(), win::wide(name).c_str());
}

std::string path_text(const Path& path) { return win::narrow(path.native()); }
Path text_path(std::string_view text) { return win::wide(text); }

std::string os_error_text(unsigned long code) {
  return std::string(trim_start(fmt::format("{} (os error {})", win::system_message(code), code)));
}

FileResult<std::string> read_file(const Path& path) {
  const auto file = open_file(path, GENERIC_READ, OPEN_EXISTING);
  if (!file) return tl::unexpected(file.error());
  std::string bytes;
  for (char buffer[16384];;) {
    DWORD size = 0;
    if (!ReadFile(file->get(), buffer, sizeof buffer, &size, nullptr)) return last_file_error();
    if (size == 0) return bytes;
    bytes.append(buffer, size);
  }
}

FileResult<> write_file(const Path& path, std::string_view bytes) {
  return open_file(path, GENERIC_WRITE, CREATE_ALWAYS).and_then([&](const File& file) {
    return write_all(file.get(), bytes).and_then([&]() -> FileResult<> {
      if (!FlushFileBuffers(file.get())) return last_file_error();
      return {};
    });
  });
}

FileResult<> append_file(const Path& path, std::string_view bytes) {
  return open_file(path, FILE_APPEND_DATA, OPEN_ALWAYS).and_then([&](const File& file) {
    return write_all(file.get(), bytes);
  });
}

FileResult<> rename_file(const Path& from, const Path& to) {
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return last_file_error();
  return {};
}

FileResult<> create_folder(const Path& path) {
  const auto create = [&]() -> FileResult<> {
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    const auto error = last_file_error();
    if (std::error_code ignored; std::filesystem::is_directory(path, ignored)) return {};
    return error;
  };
  const auto created = create();
  if (created || !created.error().not_found || !path.has_relative_path()) return created;
  return create_folder(path.parent_path()).and_then(create);
}

std::optional<Path> environment_path(const char* name) { return win::environment_variable(name); }

}  // namespace orvella
