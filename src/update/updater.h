// Finds, offers and installs new versions. Nothing runs that the maker's key has not signed.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/guarded.h"
#include "config/config_state.h"
#include "http/http.h"
#include "update/feed.h"
#include "update/installer.h"

namespace orvella {

inline constexpr char kCheckFailed[] =
    "업데이트를 확인하지 못했습니다. 잠시 뒤 다시 시도해 주세요.";
inline constexpr char kInstallFailed[] =
    "업데이트를 설치하지 못했습니다. 잠시 뒤 다시 시도해 주세요.";

struct UpdateSource {
  std::string host;
  std::string public_key;
  HttpTransport transport;
};

// What an install does to the rest of the program.
struct InstallSteps {
  std::function<Result<std::unique_ptr<StagedInstaller>>(std::string_view package)> stage;
  Task before_exit;  // Gives the default input back and takes the windows away.
  Task revive;       // Undoes that, when the installer did not start after all.
  Task end_process;
};

struct CheckUpdateReply {
  std::optional<std::string> latest;  // Present when there is a newer version.
  std::optional<std::string> notes;
};

// Every operation but the badge blocks on the network. The errors are sentences for the user.
class Updater {
 public:
  Updater(UpdateSource source, InstallSteps steps, std::shared_ptr<ConfigState> config);

  Result<CheckUpdateReply> check_update();

  // The quiet check after the start. Tells the pages through `announce`, and gives the version to
  // prompt for, if any.
  std::optional<std::string> startup_update_check(
      const std::function<Result<>(const std::string& version)>& announce);

  // Once the installer has started the process ends, and this does not return.
  Result<> install_update();

  // The newer version that a check has found since the start.
  [[nodiscard]] std::optional<std::string> read_update_badge() const { return badge_.load(); }

 private:
  using Attempt = Result<std::optional<Release>>;

  Attempt ask_feed(std::string_view path) const;
  Attempt fetch_update() const;
  Result<CheckUpdateReply> run_update_check() const;
  Result<std::unique_ptr<StagedInstaller>> download(const Release& release) const;

  const UpdateSource source_;
  const InstallSteps steps_;
  const std::shared_ptr<ConfigState> config_;
  Guarded<std::optional<std::string>> badge_;
  std::mutex installing_;
};

}  // namespace orvella
