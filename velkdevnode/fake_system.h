// A scripted System for the tests, with a clock that moves only when slept on.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <mutex>

#include "velkdevnode/system.h"

namespace velkdevnode {

using Texts = std::vector<std::string>;

struct FakeDevice : Device {
  std::u16string ids = u"ROOT\\ORVELLA";
  std::optional<DeviceStatus> state = DeviceStatus{DeviceStatus::kStarted};
  std::optional<std::u16string> version;
  std::optional<std::u16string> inf_path = std::u16string(u"oem12.inf\0", 10);
  Outcome<Restart> removal = Restart::kNotNeeded;
  bool removal_tried = false;

  std::u16string hardware_ids() override { return ids; }
  std::optional<DeviceStatus> status() override { return state; }
  std::optional<std::u16string> driver_value(std::string_view name, size_t) override {
    return name == "InfPath" ? inf_path : name == "DriverVersion" ? version : std::nullopt;
  }
  Outcome<Restart> remove_device_node() override {
    removal_tried = true;
    return removal;
  }
};

struct FakeAudio {
  std::vector<EndpointInfo> active;
  std::array<std::optional<EndpointInfo>, 3> defaults;
  std::array<std::optional<PolicyFailure>, 3> refusals;
};

class FakeEndpoints : public Endpoints {
 public:
  explicit FakeEndpoints(FakeAudio& audio) : audio_(audio) {}

  std::vector<EndpointInfo> read_active_endpoints() override { return audio_.active; }
  std::optional<EndpointInfo> read_role_default_endpoint(Role role) override {
    return audio_.defaults[size_t(role)];
  }
  tl::expected<void, PolicyFailure> set_role_default_endpoint(const std::string& id,
                                                              Role role) override {
    if (const auto refusal = audio_.refusals[size_t(role)]) return tl::unexpected(*refusal);
    audio_.defaults[size_t(role)] = EndpointInfo{id, ""};
    return {};
  }

 private:
  FakeAudio& audio_;
};

class FakeSystem : public System {
 public:
  std::vector<FakeDevice> devices;
  Outcome<void> device_list, creation;
  Outcome<Restart> attachment = Restart::kNotNeeded;
  Texts attached;
  FakeAudio audio;
  std::optional<std::string> windir = "W";
  std::map<std::string, std::string> files;
  std::map<std::string, tl::expected<ExitCode, OsError>> pnputil;  // By package.
  tl::expected<std::shared_ptr<Child>, OsError> worker = tl::unexpected(OsError());
  Texts worker_args;
  std::atomic<Time::duration> elapsed{};
  std::function<void()> on_sleep = [] {};

  // Without the prefix and the line feed; "!" marks standard error.
  Texts lines() {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

  Outcome<void> walk_present_devices(const DeviceStep& step) override {
    for (auto& device : devices) {
      if (!device_list || !step(device)) break;
    }
    return device_list;
  }
  Outcome<void> create_device() override { return creation; }
  Outcome<Restart> attach_driver(const std::string& inf_path) override {
    attached.push_back(inf_path);
    return attachment;
  }
  std::unique_ptr<Endpoints> open_endpoints() override {
    return std::make_unique<FakeEndpoints>(audio);
  }
  std::optional<std::string> windir_variable() override { return windir; }
  std::optional<std::string> true_windows_folder() override { return "W"; }
  Texts list_folder(const std::string& path) override {
    Texts names;
    for (const auto& [file, bytes] : files) {
      if (file.starts_with(path + "\\")) names.push_back(file.substr(path.size() + 1));
    }
    return names;
  }
  std::optional<std::string> read_file(const std::string& path) override {
    return files.contains(path) ? std::optional(files[path]) : std::nullopt;
  }
  tl::expected<ExitCode, OsError> run_pnputil(const Texts& args) override {
    return pnputil.at(args.at(1));
  }
  tl::expected<std::shared_ptr<Child>, OsError> start_worker(const Texts& args) override {
    worker_args = args;
    return worker;
  }
  void make_std_handles_uninheritable() override {}
  void name_this_thread(std::string_view) override {}
  Time now() override { return Time(elapsed); }
  void sleep(Time::duration duration) override {
    elapsed = elapsed.load() + duration;
    on_sleep();
  }

 private:
  void write(Stream stream, std::string_view line) override {
    constexpr std::string_view kPrefix = "velkdevnode ";
    if (line.starts_with(kPrefix)) line.remove_prefix(kPrefix.size());
    line.remove_suffix(1);
    const std::lock_guard lock(mutex_);
    lines_.push_back(std::string(stream == Stream::kError ? "!" : "").append(line));
  }

  std::mutex mutex_;
  Texts lines_;
};

}  // namespace velkdevnode
