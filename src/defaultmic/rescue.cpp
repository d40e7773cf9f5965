#include "defaultmic/rescue.h"

#include "base/console.h"
#include "config/config_file.h"
#include "defaultmic/state.h"
#include "defaultmic/switching.h"

namespace orvella {
namespace {

constexpr auto kRescueLimit = 10s;

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitTimedOut = 3;

enum class NoSettings { NoFolder, Missing, Unreadable, Unparsable };

tl::expected<AppConfig, NoSettings> read_config_file_direct(const std::optional<Path>& folder) {
  if (!folder) return tl::unexpected(NoSettings::NoFolder);
  const auto bytes = read_file(*folder / kConfigFileName);
  if (!bytes) {
    return tl::unexpected(bytes.error().not_found ? NoSettings::Missing : NoSettings::Unreadable);
  }
  const auto parsed = parse_config_bytes(*bytes);
  if (!parsed) return tl::unexpected(NoSettings::Unparsable);
  return parsed->config;
}

std::optional<Result<RestoreResult>> rescue(const RescueServices& services, const AppConfig& config,
                                            std::string label) {
  return restore_with_deadline(
      services.spawn, kRescueLimit, std::move(label),
      [system = services.system, config] { return restore_previous_default_mic(*system, config); });
}

// Installers read the summary line, so it stays in English.
int conclude(int exit_code, std::string_view summary) {
  print_line(summary);
  return exit_code;
}

int conclude_failed() { return conclude(kExitFailed, "restore-default-mic: failed"); }
int conclude_nothing() { return conclude(kExitDone, "restore-default-mic: nothing to restore"); }

int report_no_settings(NoSettings reason) {
  switch (reason) {
    case NoSettings::NoFolder:
      log_and_print("CLI", "설정 폴더를 찾지 못했습니다.");
      return kExitFailed;
    case NoSettings::Missing:
      print_line("설정 파일이 없습니다 — 되돌릴 것이 없습니다.");
      return conclude_nothing();
    case NoSettings::Unreadable:
      log_and_print("CLI", "설정 파일을 읽지 못했습니다: {}", kConfigFileName);
      break;
    case NoSettings::Unparsable:
      log_and_print("CLI", "설정 파일을 읽지 못했습니다(JSON 해석 실패): {}", kConfigFileName);
      break;
  }
  return conclude_failed();
}

int print_restore_result(const Result<RestoreResult>& restored) {
  if (!restored) {
    log_and_print("CLI", "되돌리지 못했습니다: {}", restored.error());
    log_and_print("CLI", "윈도우 [설정 → 시스템 → 소리 → 입력]에서 직접 고를 수 있습니다.");
    return conclude_failed();
  }
  if (restored->empty()) {
    print_line("지금 윈도우 기본 입력 장치가 ORVELLA 가 아닙니다 — 되돌릴 것이 없습니다.");
    log_line("N2", "구조 명령 — 되돌릴 역할 없음(지금 기본이 우리 것이 아님)");
    return conclude_nothing();
  }
  print_line("원래 입력 장치로 되돌렸습니다.");
  log_line("N2", "구조 명령 — 기본 마이크를 원래대로 되돌렸습니다({})", restored->describe());
  return conclude(kExitDone, fmt::format("restore-default-mic: restored {} role(s)",
                                         restored->restored_roles()));
}

// What became of it, for the log.
std::string restore_after_error(const RescueServices& services) {
  const auto config = read_config_file_direct(services.settings_folder);
  if (!config) return "저장된 설정을 읽지 못해 되돌리지 않음";
  if (!config->restore_default_mic_on_exit) {
    return "「앱을 끄면 원래 입력 장치로 되돌리기」가 꺼져 있어 되돌리지 않음";
  }
  default_mic_quitting = true;
  const auto outcome = rescue(services, *config, "오류 종료 — 기본 마이크 되돌리기");
  if (!outcome) {
    return fmt::format("기본 입력 장치 되돌리기가 {}초 안에 끝나지 않아 그만둠",
                       kRescueLimit.count());
  }
  const auto& restored = *outcome;
  if (!restored) return fmt::format("기본 입력 장치를 되돌리지 못함: {}", restored.error());
  if (restored->empty()) return "되돌릴 것 없음";
  return fmt::format("기본 입력 장치를 원래대로 되돌림(역할 {}개)", restored->restored_roles());
}

}  // namespace

int cli_restore_default_mic(const RescueServices& services, bool for_install) {
  const auto config = read_config_file_direct(services.settings_folder);
  if (!config) return report_no_settings(config.error());
  if (for_install && !config->restore_default_mic_on_exit) {
    print_line("「앱을 끄면 원래 입력 장치로 되돌리기」가 꺼져 있어 되돌리지 않습니다.");
    log_line("N2", "구조 명령(설치) — 「끄면 되돌리기」가 꺼져 있어 안 함");
    return conclude(kExitDone, "restore-default-mic: skipped (restore on exit is off)");
  }
  const auto outcome = rescue(services, *config, "구조 명령 — 기본 마이크 되돌리기");
  if (outcome) return print_restore_result(*outcome);
  log_and_print(
      "CLI",
      "기본 마이크 되돌리기가 {}초 안에 끝나지 않았습니다(윈도우 오디오 응답 없음) — 그만둡니다",
      kRescueLimit.count());
  return conclude(kExitTimedOut, "restore-default-mic: timeout");
}

void restore_default_mic_on_error_exit(const RescueServices& services) {
  if (error_exit_restore_ran.exchange(true) || exit_restore_done) return;
  log_line("종료", "오류로 종료 — {}", restore_after_error(services));
}

}  // namespace orvella
