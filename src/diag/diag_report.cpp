#include "diag/diag_report.h"

#include "base/text.h"
#include "diag/sections.h"

namespace orvella {
namespace {

using diag_text::kDot;
using diag_text::Writer;

constexpr int kTextFormat = 1;

double in_seconds(Millis duration) { return std::chrono::duration<double>(duration).count(); }

std::string window_at_a_glance(const WindowResponseSummary& window) {
  if (window.samples == 0) return "창 응답 표본 없음";
  const std::string longest = seconds_text(window.overall.max_ms);
  if (window.overall.over_3000 == 0) return fmt::format("창 멈춤 최대 {}", longest);
  return fmt::format("창 멈춤 최대 {}(3초 넘음 {}회)", longest, window.overall.over_3000);
}

void write_glance(Writer& out, const DiagReport& report) {
  std::vector items{window_at_a_glance(report.window)};
  if (const std::string& reason = report.app.restart_reason; !reason.empty() && reason != "none") {
    items.push_back(fmt::format("끊긴 이유 {}", reason));
  }
  if (const auto& snapshot = report.snapshot) {
    if (const auto& windows = snapshot->windows)
      items.push_back(windows->substr(0, windows->find(kDot)));
    if (snapshot->webview2) items.push_back(fmt::format("WebView2 {}", *snapshot->webview2));
  }
  out.line("■ 한눈에 : {}", join(items, kDot));
}

std::string counts_text(const ResponseCounts& counts) {
  return fmt::format("최대 {} ms · 0.1초 넘음 {}회 · 0.5초 넘음 {}회 · 3초 넘음 {}회",
                     group_thousands(counts.max_ms.count()), group_thousands(counts.over_100),
                     group_thousands(counts.over_500), group_thousands(counts.over_3000));
}

void write_window_figures(Writer& out, const WindowResponseSummary& window) {
  out.line("  켠 뒤 전체 : {} · 표본 {}개", counts_text(window.overall),
           group_thousands(window.samples));
  out.line("  최근 30분 : {}", counts_text(window.recent));

  std::vector<std::string> stalls;
  for (const StallRecord& stall : window.recent_stalls) {
    stalls.push_back(fmt::format("{} {}{}", stall.clock, seconds_text(stall.ms),
                                 stall.hung ? "(응답 없음 표시)" : ""));
  }
  if (stalls.empty()) {
    out.line("  큰 멈춤(1초 넘음) : 없음");
  } else {
    out.line("  큰 멈춤(1초 넘음) 최근 {}건 : {}", stalls.size(), join(stalls, kDot));
  }

  if (const auto& pattern = window.pattern) {
    out.line("  0.1초 넘는 튐 사이 가장 흔한 간격 : {}초 ({}/{})", in_seconds(pattern->gap_ms),
             pattern->count, pattern->pairs);
  }
  if (window.hung > 0) out.line("  윈도우 «응답 없음» 표시까지 간 멈춤 : {}회", window.hung);
  if (window.excluded > 0) {
    out.line("  10분 넘는 멈춤(절전·디버거 의심 · 위 숫자에서 뺌) : {}회", window.excluded);
  }
}

void write_window(Writer& out, const WindowResponseSummary& window) {
  out.line("■ 창 응답 (앱이 스스로 잰 값 · {}초마다)", in_seconds(kPingPeriod));
  if (window.samples > 0) {
    write_window_figures(out, window);
  } else if (window.running) {
    out.line("  표본 부족 — 막 켜졌다");
  } else if (window.note) {
    out.line("  재지 못함 — {}", *window.note);
  } else {
    out.line("  아직 재지 못함 — 메인 창을 기다리는 중");
  }
  if (window.in_flight_ms) out.line("  지금 : 멈춘 지 {}", seconds_text(*window.in_flight_ms));
  if (window.samples > 0 && window.note) {
    out.line("  기록 멈춤 — {}(위 숫자는 멈추기 전까지)", *window.note);
  }
}

}  // namespace

std::string format_diag_report(const DiagReport& report) {
  Writer out;
  const auto& uptime = report.app_uptime_minutes;
  out.line("[점검 정보] 형식 {} · {} · {}", kTextFormat, report.local_time,
           uptime ? fmt::format("앱 켜진 지 {}분", group_thousands(*uptime)) : "앱 켜진 지 모름");
  write_glance(out, report);
  write_window(out, report.window);
  write_inputs(out, report);
  write_driver(out, report);
  write_services(out, report);
  write_computer(out, report);
  write_app(out, report);
  write_install_log(out, report);
  return out.text();
}

std::string fitted_diag_text(DiagReport report) {
  std::string text = format_diag_report(report);
  if (report.system && report.system->install_log && *report.system->install_log) {
    std::vector<std::string>& shown = **report.system->install_log;
    const std::vector<std::string> all = shown;
    for (std::size_t dropped = 1; text.size() > kMaxDiagBytes && dropped <= all.size(); ++dropped) {
      shown = {fmt::format("… (8 KB 를 넘어 앞 {}줄 생략)", dropped)};
      shown.insert(shown.end(), all.begin() + dropped, all.end());
      text = format_diag_report(report);
    }
  }
  return truncate_report_8kb(text);
}

std::string truncate_report_8kb(std::string_view text) {
  constexpr std::string_view kMarker = "… (8 KB 를 넘어 뒷부분을 줄였습니다)\n";
  if (text.size() <= kMaxDiagBytes) return std::string(text);
  std::string_view kept = clip_bytes(text, kMaxDiagBytes - kMarker.size());
  if (const auto line_end = kept.rfind('\n'); line_end != kept.npos)
    kept = kept.substr(0, line_end + 1);
  return fmt::format("{}{}", kept, kMarker);
}

}  // namespace orvella
