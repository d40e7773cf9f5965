#include "velkdevnode/system_win.h"

#include <array>

#include "velkdevnode/devices_win.h"
#include "velkdevnode/endpoints_win.h"
#include "velkdevnode/handles_win.h"
#include "velkdevnode/process_win.h"
#include "velkdevnode/text.h"

namespace velkdevnode {
namespace {

class WindowsSystem final : public System {
 public:
  Outcome<void> walk_present_devices(const DeviceStep& step) override {
    return walk_present_device_nodes(step);
  }

  Outcome<void> create_device() override { return create_device_node(); }

  Outcome<Restart> attach_driver(const std::string& inf_path) override {
    return update_device_driver(inf_path);
  }

  std::unique_ptr<Endpoints> open_endpoints() override { return open_core_audio_endpoints(); }

  std::optional<std::string> windir_variable() override {
    const wchar_t* value = _wgetenv(L"WINDIR");
    return value ? to_utf8(units_of(value)) : std::nullopt;
  }

  std::optional<std::string> true_windows_folder() override {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? to_utf8(units_of(folder)) : std::nullopt;
  }

  std::vector<std::string> list_folder(const std::string& path) override {
    WIN32_FIND_DATAW entry;
    const auto search =
        own<Owned<void, FindClose>>(FindFirstFileW(widen(path + "\\*").c_str(), &entry));
    std::vector<std::string> names;
    for (bool found = search != nullptr; found; found = FindNextFileW(search.get(), &entry)) {
      names.push_back(to_utf8_lossy(units_of(entry.cFileName)));
    }
    return names;
  }

  std::optional<std::string> read_file(const std::string& path) override {
    const Handle file = own(CreateFileW(widen(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return std::nullopt;
    std::string bytes;
    std::array<char, 65536> buffer;
    for (DWORD size; ReadFile(file.get(), buffer.data(), buffer.size(), &size, nullptr);) {
      if (size == 0) return bytes;
      bytes.append(buffer.data(), size);
    }
    return std::nullopt;
  }

  tl::expected<ExitCode, OsError> run_pnputil(const std::vector<std::string>& args) override {
    return run_system_program("pnputil.exe", args);
  }

  tl::expected<std::shared_ptr<Child>, OsError> start_worker(
      const std::vector<std::string>& args) override {
    return start_own_program(args);
  }

  void make_std_handles_uninheritable() override {
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
      const HANDLE handle = GetStdHandle(which);
      if (handle && handle != INVALID_HANDLE_VALUE) {
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
      }
    }
  }

  void name_this_thread(std::string_view name) override {
    // The first releases of Windows 10 lack the function.
    const auto address = reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription"));
    if (const auto describe = reinterpret_cast<HRESULT(WINAPI*)(HANDLE, PCWSTR)>(address)) {
      describe(GetCurrentThread(), widen(name).c_str());
    }
  }

  Time now() override { return Time::clock::now(); }

  void sleep(Time::duration duration) override {
    Sleep(std::chrono::ceil<std::chrono::milliseconds>(duration).count());
  }

 private:
  void write(Stream stream, std::string_view line) override {
    if (!write_std_stream(stream, line)) report_panic();
  }
};

}  // namespace

std::shared_ptr<System> make_windows_system() { return std::make_shared<WindowsSystem>(); }

}  // namespace velkdevnode
