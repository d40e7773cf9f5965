// The registry, the services and the files that the diagnostics read.
#include <windows.h>

#include "base/system_win.h"
#include "base/text.h"
#include "diag/collectors.h"
#include "diag/system_facts.h"
#include "win/handle.h"
#include "win/process.h"
#include "win/registry.h"

namespace orvella {
namespace {

using ServiceHandle = win::Owned<SC_HANDLE, CloseServiceHandle>;

// Bounds both searches in read_graphics, the display devices as well as the numbered driver keys
// 0000 to 0015.
constexpr int kMaxAdapters = 16;

// A failed read and a blank value both come back as nullopt, so callers can't tell the two apart.
// Where the cause matters, read_hklm_dword keeps the error code.
std::optional<std::string> read_hklm_string(std::string_view key, std::string_view name) {
  const auto value = win::read_string({HKEY_LOCAL_MACHINE, key, name});
  if (!value || is_blank(*value)) return std::nullopt;
  return std::string(trim(*value));
}

// Returns the whole result with its error, which read_memory_integrity needs to tell an absent
// value from a failed read.
auto read_hklm_dword(std::string_view key, std::string_view name) {
  return win::read_dword({HKEY_LOCAL_MACHINE, key, name});
}

WindowsVersionValues read_windows_values() {
  constexpr char kKey[] = R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion)";
  WindowsVersionValues values{read_hklm_string(kKey, "CurrentBuildNumber"),
                              read_hklm_string(kKey, "EditionID"),
                              read_hklm_string(kKey, "DisplayVersion")};
  // ReleaseId is only a fallback for when DisplayVersion is missing or blank, as on earlier
  // Windows 10 releases.
  if (!values.feature_version) values.feature_version = read_hklm_string(kKey, "ReleaseId");
  if (const auto revision = read_hklm_dword(kKey, "UBR")) values.revision = *revision;
  return values;
}

// The name comes from the key of processor 0 and stands for the whole machine. The count spans all
// processor groups, as a single group holds at most 64 logical processors.
Seen<std::string> read_cpu() {
  const auto name =
      read_hklm_string(R"(HARDWARE\DESCRIPTION\System\CentralProcessor\0)", "ProcessorNameString");
  if (!name) return not_seen("레지스트리");
  return fmt::format("{} · 논리 코어 {}", clip_one_line(*name, 120),
                     GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
}

// Gives nullopt rather than false when the program's own path is unknown, so that "don't know"
// isn't reported as "elsewhere".
std::optional<bool> read_install_location() {
  const auto program = win::program_path();
  if (!program) return std::nullopt;
  std::vector<std::string> folders;
  // In a 32-bit process on 64-bit Windows, ProgramFiles names the x86 folder and ProgramW6432 the
  // 64-bit one, so both are tried. A variable that yields nothing adds no folder.
  for (const char* variable : {"ProgramFiles", "ProgramW6432"}) {
    if (auto folder = win::environment_text(variable)) folders.push_back(std::move(*folder));
  }
  return is_in_program_files(path_text(*program), folders);
}

// Collects adapter names from the display devices and driver versions from the registry, then
// leaves it to pair_graphics to join the two lists. One adapter can appear in the names several
// times, because Windows lists a device for each of its outputs.
std::vector<GraphicsAdapter> read_graphics() {
  std::vector<std::string> names;
  for (DWORD i = 0; i < kMaxAdapters; ++i) {
    // Windows requires cb to be set before the call, as it tells which size of structure the
    // caller has.
    DISPLAY_DEVICEW device{.cb = sizeof device};
    if (!EnumDisplayDevicesW(nullptr, i, &device, 0)) break;
    // Mirroring drivers are pseudo-devices, not graphics hardware. They still use up an index, so
    // i can pass beyond the number of names kept.
    if (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) continue;
    // wcsnlen keeps the read inside the array even if the text fills it without a terminator.
    names.push_back(win::narrow(
        {device.DeviceString, wcsnlen(device.DeviceString, std::size(device.DeviceString))}));
  }
  std::vector<GraphicsAdapter> drivers;
  // Unlike the loop above, this one doesn't stop at the first miss, since the numbering of the
  // driver keys can have gaps.
  for (int i = 0; i < kMaxAdapters; ++i) {
    // The doubled braces are fmt's escape for literal ones, and {:04} pads the number, so i = 3
    // ends the key in \0003.
    const std::string key = fmt::format(
        R"(SYSTEM\CurrentControlSet\Control\Class\{{4d36e968-e325-11ce-bfc1-08002be10318}}\{:04})",
        i);
    const auto description = read_hklm_string(key, "DriverDesc");
    const auto version = read_hklm_string(key, "DriverVersion");
    if (description && version) drivers.push_back({*description, version});
  }
  return pair_graphics(names, drivers);
}

// The right to connect is enough for opening services and asking for their display names, and
// needs no administrator.
ServiceHandle open_service_manager() {
  return ServiceHandle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
}

// Passes on the raw Windows state number, such as 4 for a running service, which
// service_state_text can put into words.
Seen<std::uint32_t> service_state(const ServiceHandle& service) {
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                            sizeof status, &needed)) {
    return not_seen("상태 묻기");
  }
  return status.dwCurrentState;
}

// Keeps three outcomes apart: a state number, nullopt when the service isn't installed, and a
// NotSeen reason when the question itself failed.
ProbedNumber read_driver_service() {
  const ServiceHandle manager = open_service_manager();
  if (!manager) return not_seen("서비스 관리자");
  const ServiceHandle service(
      OpenServiceW(manager.get(), L"sysvad_componentizedaudiosample", SERVICE_QUERY_STATUS));
  if (service) return service_state(service);
  // Read straight after the failed open, before another Windows call can replace the code.
  const DWORD code = GetLastError();
  if (code == ERROR_SERVICE_DOES_NOT_EXIST) return std::nullopt;
  return not_seen(fmt::format("서비스 열기 {}", code));
}

ProbedNumber read_memory_integrity() {
  const auto value = read_hklm_dword(
      R"(SYSTEM\CurrentControlSet\Control\DeviceGuard\Scenarios\HypervisorEnforcedCodeIntegrity)",
      "Enabled");
  if (value) return *value;
  // An absent value is an answer of its own, "not set", and not a failure. Other errors are
  // reported with their code.
  if (value.error() == ERROR_FILE_NOT_FOUND) return std::nullopt;
  return not_seen(fmt::format("레지스트리 {}", value.error()));
}

// Reads at most the last 8192 bytes of the log beside the program. For a file of 20,000 bytes
// reading starts at offset 11,808, so the tail may begin in the middle of a line or of a
// multi-byte character.
InstallLogTail read_install_log() {
  constexpr LONGLONG kTailBytes = 8192;
  const auto program = win::program_path();
  if (!program) return not_seen("설치 폴더를 모름");
  const Path path = program->parent_path() / "install-log.txt";
  // Sharing read, write and delete lets the file be opened while another process is still writing
  // to it, and doesn't stop others from renaming it meanwhile.
  const win::Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    if (win::means_not_found(code)) return std::nullopt;
    return not_seen(fmt::format("파일 열기 오류 {}", code));
  }
  // Fails for a shorter file, which is then read from its start.
  SetFilePointerEx(file.get(), {.QuadPart = -kTailBytes}, nullptr, FILE_END);
  char bytes[kTailBytes];
  DWORD size = 0;
  if (!ReadFile(file.get(), bytes, sizeof bytes, &size, nullptr))
    return not_seen(fmt::format("파일 읽기 오류 {}", GetLastError()));
  // Only the first size bytes were filled in. An empty file reads successfully with size 0 and
  // hands on an empty text.
  return install_log_tail({bytes, size});
}

}  // namespace

SystemSnapshot collect_system_info(const Result<std::string>& webview2_version,
                                   bool uiaccess_manifest) {
  return {
      .windows = windows_line(read_windows_values()),
      .cpu = read_cpu(),
      .graphics = read_graphics(),
      .webview2 = webview2_version ? Seen<std::string>(*webview2_version)
                                   : not_seen(webview2_version.error()),
      .uiaccess_manifest = uiaccess_manifest,
      .uiaccess_token = win::token_has_uiaccess(),
      .in_program_files = read_install_location(),
  };
}

// Fills one row for each service, in the order of kAudioServices, and still returns every row when
// the service manager can't be opened.
AudioServiceRows diag_audio_services_section() {
  const ServiceHandle manager = open_service_manager();
  AudioServiceRows rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // These fallbacks go in first, so each step below may fail without further handling and leave
    // a usable row.
    rows[i] = {std::string(kAudioServices[i].english_display_name), not_seen("서비스 관리자")};
    if (!manager) continue;
    const std::wstring name = win::wide(kAudioServices[i].name);
    wchar_t shown[256] = {};
    // The size is in characters, not bytes. A display name that doesn't fit makes the call fail,
    // and the English name stays.
    if (DWORD size = std::size(shown);
        GetServiceDisplayNameW(manager.get(), name.c_str(), shown, &size)) {
      if (const std::string text = win::narrow(shown); !is_blank(text))
        rows[i].display_name = trim(text);
    }
    const ServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    // A service that can't be opened keeps the fallback reason, whatever the error was.
    if (service) rows[i].state = service_state(service);
  }
  return rows;
}

// An unreadable architecture goes to processor_arch_text as an empty string, while the other
// probes carry their own reasons.
SystemDriverFacts diag_system_section(int mic_privacy) {
  const auto architecture = read_hklm_string(
      R"(SYSTEM\CurrentControlSet\Control\Session Manager\Environment)", "PROCESSOR_ARCHITECTURE");
  return {read_driver_service(), processor_arch_text(architecture.value_or("")),
          read_memory_integrity(), mic_privacy, read_install_log()};
}

}  // namespace orvella
