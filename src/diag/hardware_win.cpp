/*
 * Asks Windows for memory, power, process and monitor readings and returns them in one
 * HardwareFacts. The readings do not depend on each other: when a call fails, its optional stays
 * empty and the next one is still made. Monitors take two steps, first collecting handles in a
 * callback and then reading each handle after the enumeration, so that the growing vector is
 * touched only outside the callback.
 */
#include <windows.h>

#include <psapi.h>
#include <shellscalingapi.h>

#include <algorithm>

#include "diag/collectors.h"

namespace orvella {
namespace {

// Fixed in size, so that the callback cannot throw through Windows.
struct MonitorHandles {
  // Left uninitialised; only the first count entries may be read.
  std::array<HMONITOR, 16> handles;
  std::size_t count = 0;
};

BOOL CALLBACK collect_monitor_handle(HMONITOR monitor, HDC, RECT*, LPARAM context) {
  auto& list = *reinterpret_cast<MonitorHandles*>(context);
  if (list.count < list.handles.size()) list.handles[list.count++] = monitor;
  // TRUE keeps the enumeration going; monitors beyond the sixteenth are passed over.
  return TRUE;
}

std::optional<MonitorFacts> read_monitor(HMONITOR monitor) {
  MONITORINFOEXW info{{.cbSize = sizeof info}};
  if (!GetMonitorInfoW(monitor, &info)) return std::nullopt;
  MonitorFacts facts{
      .width = static_cast<std::uint32_t>(std::max(info.rcMonitor.right - info.rcMonitor.left, 0L)),
      .height =
          static_cast<std::uint32_t>(std::max(info.rcMonitor.bottom - info.rcMonitor.top, 0L)),
      .primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
  };
  if (DEVMODEW mode{.dmSize = sizeof mode};
      EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) {
    facts.refresh_hz = mode.dmDisplayFrequency;
    // The mode counts real pixels, while the rectangle may be scaled for a program that is not
    // aware of the DPI.
    if (mode.dmPelsWidth != 0 && mode.dmPelsHeight != 0) {
      facts.width = mode.dmPelsWidth;
      facts.height = mode.dmPelsHeight;
    }
  }
  if (UINT across = 0, down = 0;
      GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &across, &down) == S_OK && across != 0) {
    // 96 DPI is 100%. Adding 48, half the divisor, rounds to the nearest: 110 DPI gives 11048 / 96
    // = 115.
    facts.scale_percent = (across * 100 + 48) / 96;
  }
  return facts;
}

}  // namespace

HardwareFacts diag_hardware_section() {
  HardwareFacts facts{.uptime_minutes = GetTickCount64() / 60'000};
  if (MEMORYSTATUSEX memory{.dwLength = sizeof memory}; GlobalMemoryStatusEx(&memory)) {
    facts.memory = {memory.ullTotalPhys, memory.ullAvailPhys};
  }
  if (SYSTEM_POWER_STATUS power; GetSystemPowerStatus(&power))
    facts.power = {power.ACLineStatus, power.BatteryFlag};
  if (PROCESS_MEMORY_COUNTERS own{.cb = sizeof own};
      K32GetProcessMemoryInfo(GetCurrentProcess(), &own, sizeof own)) {
    facts.process_memory = {own.WorkingSetSize, own.PagefileUsage};
  }
  if (DWORD handles = 0; GetProcessHandleCount(GetCurrentProcess(), &handles))
    facts.handle_count = handles;

  MonitorHandles monitors;
  EnumDisplayMonitors(nullptr, nullptr, collect_monitor_handle,
                      reinterpret_cast<LPARAM>(&monitors));
  for (std::size_t i = 0; i < monitors.count; ++i) {
    if (const auto monitor = read_monitor(monitors.handles[i])) facts.monitors.push_back(*monitor);
  }
  return facts;
}

}  // namespace orvella
