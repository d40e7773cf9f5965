// What the diagnostics learn of the computer and of this program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "diag/wording.h"

namespace orvella {

struct GraphicsAdapter {
  std::string name;
  std::optional<std::string> driver_version;

  bool operator==(const GraphicsAdapter&) const = default;
};

// The slow facts that rarely change; gathered once and kept.
struct SystemSnapshot {
  Seen<std::string> windows;
  Seen<std::string> cpu;
  std::vector<GraphicsAdapter> graphics;
  Seen<std::string> webview2;
  bool uiaccess_manifest = false;
  Result<bool> uiaccess_token;
  std::optional<bool> in_program_files;
};

// Nothing when the thing asked for does not exist.
using ProbedNumber = Seen<std::optional<std::uint32_t>>;
using InstallLogTail = Seen<std::optional<std::vector<std::string>>>;

inline constexpr std::size_t kInstallLogLines = 12;

struct SystemDriverFacts {
  ProbedNumber driver_service;
  std::optional<std::string> processor_arch;
  ProbedNumber memory_integrity;
  int mic_privacy = 0;
  InstallLogTail install_log;
};

// The values are those of Windows, which may also report others.
enum class EndpointState : std::uint32_t {
  Active = 1,
  Disabled = 2,
  NotPresent = 4,
  Unplugged = 8
};

struct DiagEndpoint {
  std::string name;
  std::string id;
  EndpointState state{};
};

struct EndpointFacts {
  std::array<std::optional<DiagEndpoint>, 3> defaults;  // In the order of kRoles.
  std::vector<DiagEndpoint> endpoints;
};

struct MonitorFacts {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t refresh_hz = 0;
  std::optional<std::uint32_t> scale_percent;
  bool primary = false;
};

struct HardwareFacts {
  struct Memory {
    std::uint64_t total_bytes, available_bytes;
  };
  struct ProcessMemory {
    std::uint64_t working_set, private_bytes;
  };
  struct Power {
    std::uint8_t ac_line, battery_flag;
  };

  std::optional<Memory> memory;
  std::vector<MonitorFacts> monitors;
  std::optional<ProcessMemory> process_memory;
  std::uint64_t uptime_minutes = 0;
  std::optional<std::uint32_t> handle_count;
  std::optional<Power> power;
};

// A run of `velkdevnode list`. One that had to be stopped is a NotSeen instead.
struct DevnodeToolRun {
  std::optional<std::int32_t> exit_code;  // Nothing when it could not be run.
  std::string output;
  std::optional<std::int32_t> os_error;  // Why it could not be run, when Windows said.
};

struct AppStateReadout {
  std::string input_device;
  std::string input_device_id;
  std::string engine_device;
  bool running = false;
  bool warming = false;
  std::string engine_status;
  std::string restart_reason;
  std::optional<std::uint64_t> input_candidates;
  std::optional<Millis> since_last_vmic_write_ms;
  std::uint64_t consumer_count = 0;
  std::optional<std::uint32_t> vmic_open_error;
  std::vector<std::pair<std::string_view, bool>> setting_flags;
  std::optional<std::string> newer_version;
  bool update_early = false;
  std::optional<std::uint64_t> log_bytes;
};

}  // namespace orvella
