// The audio services, the computer, this program and its installation.
#include <algorithm>

#include "base/text.h"
#include "diag/sections.h"

namespace orvella::diag_text {
namespace {

const char* on_off(bool on) { return on ? "켬" : "끔"; }

std::string plain(const Seen<std::string>& text) { return seen_text(text, std::identity()); }

// Lists the kinds that occurred, abnormal ends first. The note on a partial reading is added in
// both outcomes, since an empty list from an incomplete log does not prove that nothing happened.
std::string events_text(const ServiceEventCounts& counts) {
  std::vector<std::string> items;
  for (const auto& [label, kind] : {std::pair{"비정상 종료", &counts.abnormal_end},
                                    {"시작", &counts.started},
                                    {"멈춤", &counts.stopped},
                                    {"오류·시간 초과", &counts.other}}) {
    if (kind->count == 0) continue;
    items.push_back(kind->newest_at
                        ? fmt::format("{} {}회(마지막 {})", label, kind->count, *kind->newest_at)
                        : fmt::format("{} {}회", label, kind->count));
  }
  const char* partial = counts.incomplete ? " (일부만 읽음)" : "";
  if (items.empty()) return fmt::format("최근 {}일 기록 없음{}", kEventLogDays, partial);
  return join(items, kDot) + partial;
}

std::string graphics_text(const std::vector<GraphicsAdapter>& adapters) {
  std::vector<std::string> items;
  for (const auto& [name, version] : adapters) {
    // Counts the adapters already added; those beyond the fourth are left out.
    if (items.size() == 4) break;
    items.push_back(clip_one_line(name, 120));
    if (version) items.back() += fmt::format(" · 드라이버 {}", clip_one_line(*version, 40));
  }
  return items.empty() ? "없음" : join(items, " / ");
}

std::string monitors_text(const std::vector<MonitorFacts>& monitors) {
  std::vector<std::string> items;
  for (const MonitorFacts& monitor : monitors) {
    if (items.size() == 6) break;
    // A rate of 0 or 1 stands for the hardware's default.
    items.push_back(
        fmt::format("{}×{}{}{}{}", monitor.width, monitor.height,
                    monitor.refresh_hz > 1 ? fmt::format(" {} Hz", monitor.refresh_hz) : "",
                    monitor.scale_percent ? fmt::format(" 배율 {}%", *monitor.scale_percent) : "",
                    monitor.primary ? "(주)" : ""));
  }
  // The number is that of all monitors, though only six are described: with eight it says 8.
  return fmt::format("{}대 · {}", monitors.size(), join(items, " / "));
}

std::string power_text(const std::optional<HardwareFacts::Power>& power) {
  // The whole flag byte is compared; Windows uses 128 for a computer with no battery.
  constexpr int kNoBattery = 128;
  if (!power) return "못 봄";
  // 0 is battery and 1 is mains; Windows reports another value when it does not know.
  if (power->ac_line == 0) return "배터리";
  if (power->ac_line != 1) return "모름";
  return fmt::format("전원 연결됨{}", power->battery_flag == kNoBattery ? "(배터리 없음)" : "");
}

void write_protection(Writer& out, const SystemDriverFacts& system) {
  constexpr std::array kMicAccess{"허용", "꺼짐(모든 앱)", "꺼짐(데스크톱 앱)", "모름"};
  const auto& integrity = system.memory_integrity;
  out.line("  프로세서 종류 : {}", system.processor_arch.value_or("못 봄"));
  // Three levels: the outer one tells whether the setting could be read, the inner optional
  // whether it exists, and the number whether it is on, with anything but 0 as on.
  out.line("  메모리 무결성 : {}", !integrity   ? "못 봄"
                                   : *integrity ? on_off(**integrity != 0)
                                                : "설정 없음");
  // mic_privacy is an index from 0 to 3 into the table; at() throws on anything else instead of
  // reading past it.
  out.line("  마이크 사용 허용 : {}", kMicAccess.at(system.mic_privacy));
}

// Shows side by side whether the manifest asks for UIAccess, whether the token has it and where
// the program lies, because Windows by default grants it only to programs in secure folders such
// as Program Files.
void write_ui_access(Writer& out, const SystemSnapshot& snapshot) {
  const auto& token = snapshot.uiaccess_token;
  const auto& inside = snapshot.in_program_files;
  out.line("  UIAccess : 매니페스트 {} · {} · 설치 위치 {}",
           snapshot.uiaccess_manifest ? "있음" : "없음",
           !token   ? fmt::format("못 봄({})", clip_one_line(token.error(), 40))
           : *token ? "받음"
                    : "안 받음",
           !inside   ? "모름"
           : *inside ? "Program Files 안"
                     : "Program Files 밖");
}

// Either reading can be missing without the other, so a failed memory call still leaves the handle
// count on the line.
void write_app_memory(Writer& out, const HardwareFacts& hardware) {
  const auto& memory = hardware.process_memory;
  const auto& handles = hardware.handle_count;
  out.line("  앱 메모리 : {}{}",
           memory ? fmt::format("{}(전용 {})", byte_size_text(memory->working_set),
                                byte_size_text(memory->private_bytes))
                  : "못 봄",
           handles ? fmt::format(" · 핸들 {}", group_thousands(*handles)) : "");
}

}  // namespace

void write_services(Writer& out, const DiagReport& report) {
  out.line("■ 오디오 서비스 (윈도우 시스템 기록 · 최근 {}일)", kEventLogDays);
  for (const ServiceSummary& service : report.services) {
    // State and history are separate answers, so one can show a reason while the other shows its
    // value.
    out.line("  {} : {} · {}", clip_one_line(service.display_name, 60),
             seen_text(service.state, service_state_text),
             seen_text(service.event_counts, events_text));
  }
}

// Snapshot, hardware and system facts can each be missing. A missing group gives one line that
// names what it covers and why, and its later lines are skipped; the rest is still written.
void write_computer(Writer& out, const DiagReport& report) {
  const auto& snapshot = report.snapshot;
  const auto& hardware = report.hardware;
  out.line("■ 이 컴퓨터");
  if (snapshot) {
    out.line("  윈도우 : {}", plain(snapshot->windows));
    out.line("  CPU : {}", plain(snapshot->cpu));
  } else {
    out.line("  윈도우·CPU·그래픽 : {}", not_seen_reason(snapshot.error()));
  }
  if (!hardware) {
    out.line("  메모리·화면·전원 : {}", not_seen_reason(hardware.error()));
  } else if (const auto& memory = hardware->memory) {
    out.line("  메모리 : {} · 남은 {}", byte_size_text(memory->total_bytes),
             byte_size_text(memory->available_bytes));
  } else {
    out.line("  메모리 : 못 봄");
  }
  // Silent without a snapshot, since the line for the missing snapshot already covers the
  // graphics. Kept apart from the first block so that it follows the memory line.
  if (snapshot) out.line("  그래픽 : {}", graphics_text(snapshot->graphics));
  if (hardware) {
    out.line("  화면 : {}", monitors_text(hardware->monitors));
    out.line("  전원 : {}", power_text(hardware->power));
    out.line("  윈도우 켜진 지 : {}분", group_thousands(hardware->uptime_minutes));
  }
  if (report.system) {
    write_protection(out, *report.system);
  } else {
    out.line("  프로세서 종류·메모리 무결성·마이크 사용 허용 : {}",
             not_seen_reason(report.system.error()));
  }
}

void write_app(Writer& out, const DiagReport& report) {
  const AppStateReadout& app = report.app;
  out.line("■ 우리 앱");
  // Nothing is said here when the snapshot or the hardware is missing; write_computer gives the
  // reason.
  if (report.snapshot) {
    out.line("  WebView2 : {}", plain(report.snapshot->webview2));
    write_ui_access(out, *report.snapshot);
  }
  if (report.hardware) write_app_memory(out, *report.hardware);

  std::vector<std::string> flags;
  for (const auto& [label, on] : app.setting_flags)
    flags.push_back(fmt::format("{} {}", label, on_off(on)));
  out.line("  설정 : {}", join(flags, kDot));
  if (app.newer_version) {
    out.line("  업데이트 : 새 버전 v{} 있음", clip_one_line(*app.newer_version, 20));
  } else {
    out.line("  업데이트 : 알려진 새 버전 없음");
  }
  out.line("  새 버전 먼저 받기 : {}", on_off(app.update_early));
  // No line at all when the size is not known.
  if (app.log_bytes) out.line("  오류 기록 파일 : {}", byte_size_text(*app.log_bytes));
}

void write_install_log(Writer& out, const DiagReport& report) {
  out.line("■ 설치 기록 (설치 프로그램이 남긴 줄 · 끝 {}줄까지)", kInstallLogLines);
  // and_then joins two failures into one: system facts that are missing and a log that could not
  // be read both end in the error of tail.
  const InstallLogTail tail =
      report.system.and_then([](const SystemDriverFacts& system) { return system.install_log; });
  if (!tail) {
    out.line("  {}", not_seen_reason(tail.error()));
  } else if (!*tail) {
    // The log was looked for and is not there, which is told apart from a log without lines.
    out.line("  없음(설치 기록 파일 없음)");
  } else if ((*tail)->empty()) {
    out.line("  줄 없음(빈 파일)");
  } else {
    for (const std::string& line : **tail) out.line("    {}", line);
  }
}

}  // namespace orvella::diag_text
