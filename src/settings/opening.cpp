#include "config/log.h"
#include "settings/commands.h"
#include "shell/commands.h"

namespace orvella {
namespace {

struct Opening {
  std::string target;
  std::string_view failure;
  std::string_view tag;
  std::string_view line;
};

// A failure names the target, so that the user can open it by hand.
Result<> open_and_log(const Opener& open, const Opening& opening) {
  if (const auto opened = open(opening.target); !opened)
    return fail("{}: {} — {}", opening.failure, opening.target, opened.error());
  log_line(opening.tag, opening.line);
  return {};
}

Result<> open_log_dir(const Opener& open) {
  const auto folder = log_dir();
  if (!folder) return fail("오류 기록 폴더를 찾지 못했습니다 (APPDATA 없음)");
  if (const auto created = create_folder(*folder); !created) {
    return fail("오류 기록 폴더를 만들지 못했습니다: {} — {}", path_text(*folder),
                created.error().text);
  }
  return open_and_log(open, {path_text(*folder), "폴더를 열지 못했습니다", "F14",
                             "「오류 기록 열기」 — 탐색기로 폴더를 열도록 요청했습니다"});
}

}  // namespace

void add_opening_commands(shell::CommandTable& commands, std::string_view host, Opener open) {
  const auto add = [&](const char* name, Opening opening) {
    commands.add(name, [open, opening] { return open_and_log(open, opening); });
  };
  add("open_privacy",
      {fmt::format("https://{}/privacy.html", host), "개인정보처리방침을 열지 못했습니다", "D55",
       "「개인정보처리방침」 — 기본 브라우저로 열도록 요청했습니다(explorer.exe 띄움)"});
  add("open_download_page",
      {fmt::format("https://{}/ridoz", host), "다운로드 페이지를 열지 못했습니다", "D118",
       "[설치 파일 받기] — 다운로드 페이지를 기본 브라우저로 열도록 요청했습니다(explorer.exe "
       "띄움)"});
  add("open_mic_privacy_settings",
      {"ms-settings:privacy-microphone", "윈도우 설정을 열지 못했습니다", "D118",
       "[설정 열기] — 윈도우 설정(마이크)을 열도록 요청했습니다(explorer.exe 띄움)"});
  commands.add("open_log_dir", [open] { return open_log_dir(open); });
}

}  // namespace orvella
