#include "diag/app_state.h"

#include "config/log.h"

namespace orvella {
namespace {

std::uint64_t size_or_zero(const Path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  return error ? 0 : size;
}

}  // namespace

AppStateReadout read_app_state(const AppConfig& config, const AudioState& audio,
                               std::optional<std::uint64_t> input_candidates,
                               std::optional<std::string> newer_version) {
  AppStateReadout state{
      .input_device = config.input_device,
      .input_device_id = config.input_device_id,
      .engine_device = audio.engine_device.load(),
      .running = audio.running,
      .warming = audio.warming,
      .engine_status = audio.status.load(),
      .restart_reason = std::string(restart_reason_name(audio)),
      .input_candidates = input_candidates,
      .consumer_count = audio.consumers.load().size(),
      .setting_flags = {{"잡음 제거", config.denoise_on},
                        {"게이트", config.gate_on},
                        {"음소거", config.muted},
                        {"화면 위 표시", config.overlay_enabled},
                        {"알림음", config.overlay_sound},
                        {"자동 실행", config.autostart},
                        {"트레이로 내리기", config.tray_minimize},
                        {"기본 입력 장치로 쓰기", config.set_as_default_mic},
                        {"끄면 되돌리기", config.restore_default_mic_on_exit}},
      .newer_version = std::move(newer_version),
      .update_early = config.update_early,
  };
  if (const auto written = audio.last_vmic_write_ms.load())
    state.since_last_vmic_write_ms = monotonic_now() - *written;
  if (const std::int64_t error = audio.vmic_open_result; error >= 0) state.vmic_open_error = error;
  if (const auto folder = log_dir()) {
    const Path log = *folder / kLogFileName;
    state.log_bytes = size_or_zero(log) + size_or_zero(rotated_log_path(log));
  }
  return state;
}

}  // namespace orvella
