#include "defaultmic/state.h"

#include "base/json.h"
#include "config/log.h"

namespace orvella {
namespace {

Json serialize_default_mic_event(std::string_view kind, std::string_view device) {
  return {{"kind", kind}, {"device", device}};
}

}  // namespace

void DefaultMicState::record_take(const Result<>& outcome) {
  take_error_.store(outcome ? std::nullopt : std::optional(outcome.error()));
}

bool DefaultMicState::default_mic_feature_active() const {
  return !default_mic_quitting && !take_error() && config_->config_snapshot().set_as_default_mic;
}

bool DefaultMicState::emit_default_mic_changed(std::string device) {
  const auto banner = banner_device_.lock();
  if (!default_mic_feature_active()) return false;
  *banner = std::move(device);
  emit_default_mic("changed", **banner);
  return true;
}

void DefaultMicState::emit_default_mic_cleared(std::string_view reason) {
  {
    const auto banner = banner_device_.lock();
    if (!banner->has_value()) return;
    banner->reset();
    emit_default_mic("cleared", "");
  }
  log_line("K1-6", "기본 입력 장치 띠 거둠({})", reason);
}

Json DefaultMicState::default_mic_status() const {
  const char* phase = default_mic_feature_active() ? "normal" : "off";
  if (default_mic_quitting) phase = "shutting_down";
  const auto device = banner_device_.load();
  return {{"phase", phase},
          {"last", device ? serialize_default_mic_event("changed", *device) : Json()}};
}

void DefaultMicState::emit_default_mic(std::string_view kind, std::string_view device) const {
  const auto sent = emit_(kDefaultMicEvent, serialize_default_mic_event(kind, device));
  if (!sent) {
    log_and_print("K1-6", "{} 를 화면에 못 보냄({}): {}", kDefaultMicEvent, kind, sent.error());
  }
}

}  // namespace orvella
