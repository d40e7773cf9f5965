#include "defaultmic/commands.h"

#include "config/log.h"
#include "defaultmic/default_mic.h"
#include "shell/commands.h"

namespace orvella {

void add_default_mic_commands(shell::CommandTable& commands) {
  using Mic = std::shared_ptr<DefaultMic>;
  commands.add("set_default_mic", {"mic", "on"},
               [](Mic mic, bool on) { return mic->set_default_mic(on); });
  commands.add("default_mic_error", {"mic"}, [](Mic mic) { return mic->state().take_error(); });
  commands.add("default_mic_status", {"mic"},
               [](Mic mic) { return mic->state().default_mic_status(); });

  const auto unfinished = [](const std::string& reason) -> std::string {
    log_line("K1-6", "[다시 설정] 작업이 끝나지 않음: {}", reason);
    return "다시 설정하지 못했습니다. 잠시 뒤 다시 시도해 주세요.";
  };
  commands.add_pooled("reclaim_default_mic", {"mic"}, unfinished,
                      [](Mic mic) { return mic->reclaim_default_mic_task(); });
}

}  // namespace orvella
