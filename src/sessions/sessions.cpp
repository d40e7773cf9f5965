#include "sessions/sessions.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/text.h"
#include "config/log.h"

namespace orvella {
namespace {

constexpr int kLinesPerMinute = 6;

constexpr std::pair<std::string_view, std::string_view> kProgramNames[] = {
    {"discord", "디스코드"}, {"obs64", "OBS"},         {"obs32", "OBS"},
    {"obs", "OBS"},          {"zoom", "Zoom"},         {"teams", "Teams"},
    {"ms-teams", "Teams"},   {"chrome", "Chrome"},     {"msedge", "Edge"},
    {"firefox", "Firefox"},  {"steam", "Steam"},       {"skype", "Skype"},
    {"slack", "Slack"},      {"audacity", "Audacity"}, {"soundrecorder", "녹음기"}};

std::string program_name(std::string_view path) {
  std::string_view base = path.substr(path.find_last_of("\\/") + 1);
  if (base.ends_with(".exe")) base.remove_suffix(4);
  const std::string lower = to_lower(base);
  for (const auto& [known, shown] : kProgramNames) {
    if (lower == known) return std::string(shown);
  }
  return std::string(base);
}

std::string list_without(const std::set<std::string>& names, const std::set<std::string>& others) {
  std::vector<std::string> rest;
  std::ranges::set_difference(names, others, std::back_inserter(rest));
  return join(rest, " · ");
}

}  // namespace

std::vector<std::string> SessionLogState::update(std::span<const RecordingProgram> sessions,
                                                 Millis now) {
  std::vector<std::string> labels;
  std::set<std::string> programs;
  for (const RecordingProgram& session : sessions) {
    const std::string program = program_name(session.image_path);
    const std::string label =
        is_blank(session.display_name) ? program : std::string(trim(session.display_name));
    const auto same = [&](const std::string& other) { return eq_ignore_ascii_case(other, label); };
    if (label.empty() || std::ranges::any_of(labels, same)) continue;
    labels.push_back(label);
    programs.insert(program.empty() ? "(실행 파일 이름 모름)" : program);
  }
  log_change(programs, now);
  return labels;
}

void SessionLogState::log_change(const std::set<std::string>& programs, Millis now) {
  const auto previous = std::exchange(last_programs_, programs);
  if (previous == programs) return;
  if (!window_start_ms_ || now - *window_start_ms_ >= 1min) {
    window_start_ms_ = now;
    lines_in_window_ = 0;
  }
  if (lines_in_window_ == kLinesPerMinute) {
    ++suppressed_;
    return;
  }
  ++lines_in_window_;
  std::string line =
      fmt::format("우리 마이크를 쓰는 프로그램 바뀜 → {}({}개",
                  programs.empty() ? "없음" : list_without(programs, {}), programs.size());
  if (const auto added = list_without(programs, previous); !added.empty())
    line += " · 새로: " + added;
  if (const auto ended = list_without(previous, programs); !ended.empty())
    line += " · 끝: " + ended;
  line += ")";
  if (suppressed_ > 0)
    line += fmt::format(" · 그 전 1분 안에 {}번 더 바뀜(줄 생략)", std::exchange(suppressed_, 0));
  log_line("A3", line);
}

}  // namespace orvella
