// All that the commands need of Windows: devices, endpoints, the driver store and the worker.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <tl/expected.hpp>
#include <vector>

#include "velkdevnode/output.h"

namespace velkdevnode {

inline constexpr std::string_view kHardwareId = "Root\\Orvella";

template <typename T>
using Outcome = tl::expected<T, ErrorCode>;

// What a successful change still needs.
enum class Restart { kNotNeeded, kNeeded };

struct DeviceStatus {
  static constexpr uint32_t kStarted = 0x8;
  static constexpr uint32_t kNeedsRestart = 0x100;
  static constexpr uint32_t kHasProblem = 0x400;

  uint32_t bits = 0;
  uint32_t problem = 0;
};

class Device {
 public:
  virtual ~Device() = default;

  // Separated by NULs; empty when unreadable.
  virtual std::u16string hardware_ids() = 0;
  virtual std::optional<DeviceStatus> status() = 0;
  // A REG_SZ value of the driver key, as stored, if it fits in `max_bytes`.
  virtual std::optional<std::u16string> driver_value(std::string_view name, size_t max_bytes) = 0;
  virtual Outcome<Restart> remove_device_node() = 0;
};

// The values are those of ERole.
enum class Role { kConsole, kMultimedia, kCommunications };

struct EndpointInfo {
  std::string id;
  std::string name;
};

struct PolicyFailure {
  enum class Step { kCreate, kQuery, kSet } step;
  ErrorCode code = 0;
};

// The capture endpoints. The thread is in the COM apartment for as long as this lives.
class Endpoints {
 public:
  virtual ~Endpoints() = default;

  virtual std::vector<EndpointInfo> read_active_endpoints() = 0;
  virtual std::optional<EndpointInfo> read_role_default_endpoint(Role role) = 0;
  virtual tl::expected<void, PolicyFailure> set_role_default_endpoint(const std::string& id,
                                                                      Role role) = 0;
};

// A child process whose two output streams are pipes to us.
class Child {
 public:
  virtual ~Child() = default;

  // Blocks; 0 at the end of the data. Each stream may be read by a thread of its own.
  virtual size_t read(Stream stream, std::span<char> buffer) = 0;
  virtual void close(Stream stream) = 0;
  // Nothing while it runs.
  virtual std::optional<ExitCode> exit_code() = 0;
  virtual void kill() = 0;
};

class System : public Console {
 public:
  using Time = std::chrono::steady_clock::time_point;
  // Returns whether the walk goes on.
  using DeviceStep = std::function<bool(Device&)>;

  virtual Outcome<void> walk_present_devices(const DeviceStep& step) = 0;
  virtual Outcome<void> create_device() = 0;
  virtual Outcome<Restart> attach_driver(const std::string& inf_path) = 0;

  virtual std::unique_ptr<Endpoints> open_endpoints() = 0;

  // WINDIR, which whoever starts the tool can point anywhere.
  virtual std::optional<std::string> windir_variable() = 0;
  virtual std::optional<std::string> true_windows_folder() = 0;
  virtual std::vector<std::string> list_folder(const std::string& path) = 0;
  virtual std::optional<std::string> read_file(const std::string& path) = 0;
  virtual tl::expected<ExitCode, OsError> run_pnputil(const std::vector<std::string>& args) = 0;

  // Starts this program again.
  virtual tl::expected<std::shared_ptr<Child>, OsError> start_worker(
      const std::vector<std::string>& args) = 0;
  virtual void make_std_handles_uninheritable() = 0;
  virtual void name_this_thread(std::string_view name) = 0;

  virtual Time now() = 0;
  virtual void sleep(Time::duration duration) = 0;
};

}  // namespace velkdevnode
