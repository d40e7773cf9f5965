#include "base/system_win.h"
#include "report/preview.h"

namespace orvella {

std::optional<WindowsVersion> read_windows_version() {
  // GetVersionEx answers with what the manifest claims to support; this one tells the truth.
  using GetVersion = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  const auto get_version =
      win::find_export<GetVersion>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
  RTL_OSVERSIONINFOW version{.dwOSVersionInfoSize = sizeof version};
  if (!get_version || get_version(&version) < 0) return std::nullopt;
  return WindowsVersion{version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber};
}

}  // namespace orvella
