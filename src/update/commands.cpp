/*
 * Binds the pages' update commands to the Updater, the configuration and the prompt window.
 * Checking and installing wait on the network, so they are registered with add_pooled and a
 * sentence for failure; the others use plain add.
 */
#include "update/commands.h"

#include "base/product.h"
#include "base/text.h"
#include "config/log.h"
#include "shell/commands.h"
#include "update/prompt.h"

namespace orvella {

static void to_json(Json& out, const CheckUpdateReply& reply) {
  out = {{"available", reply.latest.has_value()},
         {"current", kProductVersion},
         {"latest", json_or_null(reply.latest)},
         {"notes", json_or_null(reply.notes)}};
}

namespace {

Result<> update_skip(const shell::AppHandle& app, std::shared_ptr<ConfigState> cfg,
                     const std::string& version) {
  const std::string skipped(trim(version));
  log_line("D25", "「나중에」 — v{} 는 다시 띄우지 않는다(점은 남긴다)", skipped);
  // The result is held until the window has been told to close, so a failed save still takes the
  // window away and still reaches the caller as an error.
  const auto saved = cfg->set(&AppConfig::update_skipped, skipped);
  close_update_window(*app);
  return saved;
}

}  // namespace

void add_update_commands(shell::CommandTable& commands) {
  using Updates = std::shared_ptr<Updater>;
  commands.add_pooled("check_update", {"badge"}, kCheckFailed,
                      [](Updates updater) { return updater->check_update(); });
  commands.add_pooled("install_update", {"badge"}, kInstallFailed,
                      [](Updates updater) { return updater->install_update(); });
  commands.add("update_badge", {"badge"},
               [](Updates updater) { return updater->read_update_badge(); });
  commands.add("update_skip", {"cfg", "version"}, update_skip);
  commands.add("update_prompt_close",
               [](const shell::AppHandle& app) { close_update_window(*app); });
}

}  // namespace orvella
