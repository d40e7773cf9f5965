/*
 * Puts the device commands of the pages into the command table and carries them to the shared
 * input follower, the audio state or the device watch thread. The handlers that look the follower
 * up themselves also work before it is shared: a query or a choice then fails, while an answer or
 * a close does not.
 */
#include "devices/commands.h"

#include "base/summary.h"
#include "coreaudio/guard.h"
#include "devices/follower.h"
#include "devices/watch.h"
#include "engine/audio_state.h"
#include "shell/commands.h"

namespace orvella {
namespace {

using shell::AppHandle;

constexpr char kNotReady[] = "입력 장치 상태가 아직 준비되지 않았습니다";

Result<Json> mic_flow_state(const AppHandle& app) {
  const auto follower = app->state<InputFollower>();
  if (!follower) return fail(kNotReady);
  return shell::to_reply(serialize_flow_status(follower->mic_flow_state_task()));
}

Result<> set_input(const AppHandle& app, const std::string& input) {
  const auto follower = app->state<InputFollower>();
  if (!follower) return fail(kNotReady);
  return follower->set_input_task(input);
}

Result<> mic_answer(const AppHandle& app, std::uint64_t id, bool change) {
  const auto follower = app->state<InputFollower>();
  // With no follower there is no question to settle, so the answer counts as done instead of
  // failing as a choice in set_input does.
  return follower ? follower->mic_answer_task(id, change) : Result<>();
}

Result<> mic_notice_close(const AppHandle& app, std::uint64_t id) {
  const auto follower = app->state<InputFollower>();
  return follower ? follower->mic_notice_close_task(id) : Result<>();
}

// The watch thread chooses the device. The page's word counts only when there is no such thread.
Result<> start(const AppHandle& app, const std::shared_ptr<InputFollower>& follower,
               const std::string& input) {
  return guard_audio_call("시작", [&] {
    const auto channel = app->state<DeviceWatchChannel>();
    const bool sent = channel && channel->send(EngineStarted{});
    // `sent` is false when no channel is shared or when the send fails. Only then does the page's
    // name start the engine directly, and only if it is not empty.
    if (!sent && !input.empty()) follower->ports.start_engine(input);
    return Result<>();
  });
}

Json consumers(const std::shared_ptr<AudioState>& audio) {
  const std::vector<std::string> names = audio->consumers.load();
  // Both values come from the one list loaded above, so the names and their summary agree even if
  // the recorders change meanwhile.
  return {{"names", names}, {"summary", json_or_null(summarize_names(names))}};
}

}  // namespace

void add_device_commands(shell::CommandTable& commands) {
  commands.add("start", {"state", "input"}, start);
  commands.add("consumers", {"state"}, consumers);
  commands.add_pooled(
      "list_inputs", {"state"}, "장치 목록 작업이 끝나지 않았습니다: {}",
      [](const std::shared_ptr<InputFollower>& follower) { return follower->list_inputs_task(); });
  commands.add_pooled("mic_flow_state", "입력 장치 상태 작업이 끝나지 않았습니다: {}",
                      mic_flow_state);
  commands.add_pooled("set_input", {"input"}, "입력 장치 바꾸기 작업이 끝나지 않았습니다: {}",
                      set_input);
  commands.add_pooled("mic_answer", {"id", "change"}, "입력 장치 물음 작업이 끝나지 않았습니다: {}",
                      mic_answer);
  commands.add_pooled("mic_notice_close", {"id"}, "입력 장치 안내 작업이 끝나지 않았습니다: {}",
                      mic_notice_close);
}

}  // namespace orvella
