/*
 * Checks the report text against one fully filled record, then the size limit, the filtering of
 * outside text and the arranging of endpoints. full_report() supplies the record, and the tests
 * that need a special case change their own copy of it. The expected text is compared as a whole,
 * so the wording, order and rounding of the report are all pinned here. The fixed inputs also fix
 * the fingerprints and the byte counts that the limit test works from.
 */
#include "diag/diag_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "diag/sections.h"
#include "diag/system_facts.h"

namespace orvella {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// Each call builds a new record, so a test may change its copy freely. The salt is fixed at 7
// because the fingerprints in the expected text depend on it.
DiagReport full_report() {
  const DiagEndpoint usb{"마이크 (USB)", "usb-id", EndpointState::Active};
  DiagReport report{.local_time = "2026-03-02 14:03:22", .app_uptime_minutes = 1234, .salt = 7};
  // The worst stall, 3049 ms, is printed twice: rounded to 3.0 seconds in the summary line and as
  // 3,049 ms in its own section. The 3, 2 and 1 after it are the stalls over 0.1, 0.5 and 3
  // seconds.
  report.window = {{.running = true, .samples = 5000, .overall = {3049ms, 3, 2, 1}, .hung = 1},
                   {250ms, 1},
                   {{"14:00:01", 3049ms, true}},
                   IntervalPattern{1750ms, 2, 4}};
  // The status holds a CR LF on purpose. It must come out as one space, or a value could break the
  // report's line structure. The log size of 1536 bytes prints as 1.5 KB.
  report.app = {.input_device = usb.name,
                .input_device_id = usb.id,
                .engine_device = usb.name,
                .running = true,
                .engine_status = "실행\r\n중",
                .restart_reason = "unplugged",
                .input_candidates = 1,
                .since_last_vmic_write_ms = 8ms,
                .setting_flags = {{"잡음 제거", true}, {"게이트", false}},
                .log_bytes = 1536};
  // The processor is given as not seen while its neighbours have values, so a single failed
  // reading must print its reason without costing the rest of the snapshot.
  report.snapshot = SystemSnapshot{windows_line({"22631", "ProfessionalWorkstation", "23H2", 4317}),
                                   not_seen("레지스트리"),
                                   {{"GPU", "31.0"}},
                                   "131.0",
                                   true,
                                   false,
                                   true};
  // Only the first role has a default device; the other two print as none. Both absent endpoints
  // share one id and therefore one fingerprint. The first keeps its name, which differs from the
  // connected microphone's only by the "2- " numbering; the other's name is left out.
  report.endpoint_facts = EndpointFacts{{usb},
                                        {usb,
                                         {"마이크 (2- USB)", "gone", EndpointState::NotPresent},
                                         {"철수의 휴대폰", "gone", EndpointState::Unplugged}}};
  report.services = {{"Windows Audio", 4,
                      ServiceEventCounts{.abnormal_end = {2, "03-02 08:30"}, .incomplete = true}}};
  // These numbers sit at rounding edges. 3,670,016 bytes are 3.5 MB and print as 4 MB. 1,048,575
  // bytes are one short of a megabyte and print as 1024.0 KB, so the unit is chosen before the
  // rounding.
  report.hardware = HardwareFacts{{{17'179'869'184, 3'670'016}},
                                  {{1920, 1080, 60, 125, true}},
                                  {{1'048'575, 512}},
                                  61,
                                  1200,
                                  {{1, 128}}};
  report.system = SystemDriverFacts{std::nullopt, "AMD64", 0, 2,
                                    std::vector<std::string>{"2026-01-01 10:00:00 done"}};
  // The tool's own prefix, up to the colon, is dropped from the report, which leaves "device
  // present".
  report.devnode = DevnodeToolRun{0, "velkdevnode L01: device present\n"};
  return report;
}

TEST(DiagText, SaysEverythingAndNamesNoIdOrAbsentStranger) {
  // Neither "usb-id" nor "gone" may appear here, only their six-digit fingerprints. Equal ids give
  // equal fingerprints, so the chosen, the running and the default device can still be matched
  // with the list.
  EXPECT_EQ(format_diag_report(full_report()),
            R"([점검 정보] 형식 1 · 2026-03-02 14:03:22 · 앱 켜진 지 1,234분
■ 한눈에 : 창 멈춤 최대 3.0초(3초 넘음 1회) · 끊긴 이유 unplugged · Windows 11 Pro for Workstations 23H2 · WebView2 131.0
■ 창 응답 (앱이 스스로 잰 값 · 0.25초마다)
  켠 뒤 전체 : 최대 3,049 ms · 0.1초 넘음 3회 · 0.5초 넘음 2회 · 3초 넘음 1회 · 표본 5,000개
  최근 30분 : 최대 250 ms · 0.1초 넘음 1회 · 0.5초 넘음 0회 · 3초 넘음 0회
  큰 멈춤(1초 넘음) 최근 1건 : 14:00:01 3.0초(응답 없음 표시)
  0.1초 넘는 튐 사이 가장 흔한 간격 : 1.75초 (2/4)
  윈도우 «응답 없음» 표시까지 간 멈춤 : 1회
■ 입력 장치
  고른 입력 장치(설정) : 마이크 (USB) · 지문 c08ec9
  지금 처리 중인 입력 장치 : 마이크 (USB) · 지문 c08ec9
  처리 : 켬 · 상태 «실행 중» · 끊긴 이유 unplugged
  자동 변경 후보 입력 장치 : 1개
  기본 입력 장치 : 일반 = 마이크 (USB) · 멀티미디어 = 없음 · 통신 = 없음
  기본 입력 장치 ID 지문 : 일반 c08ec9 · 멀티미디어 없음 · 통신 없음
  입력 장치 목록(3개 · 연결 해제·사용 안 함 포함 · ID 는 이 신고 안에서만 맞춰 보는 지문 · 연결 안 된 다른 장치 이름은 생략) :
    마이크 (USB) · 연결됨 · 지문 c08ec9
    마이크 (2- USB) · 없음 · 지문 eb16bc
    (이름 생략) · 연결 해제 · 지문 eb16bc
  ORVELLA 로 마지막에 보낸 뒤 : 8 ms
  ORVELLA 를 쓰는 프로그램 : 0개
■ 입력 장치 드라이버
  가상 마이크 열기 : 됨
  설치 도구 : device present
  드라이버 서비스 : 없음(등록 안 됨)
■ 오디오 서비스 (윈도우 시스템 기록 · 최근 7일)
  Windows Audio : 실행 중 · 비정상 종료 2회(마지막 03-02 08:30) (일부만 읽음)
■ 이 컴퓨터
  윈도우 : Windows 11 Pro for Workstations 23H2 · 10.0.22631.4317 · 64비트
  CPU : 못 봄(레지스트리)
  메모리 : 16.0 GB · 남은 4 MB
  그래픽 : GPU · 드라이버 31.0
  화면 : 1대 · 1920×1080 60 Hz 배율 125%(주)
  전원 : 전원 연결됨(배터리 없음)
  윈도우 켜진 지 : 61분
  프로세서 종류 : AMD64
  메모리 무결성 : 끔
  마이크 사용 허용 : 꺼짐(데스크톱 앱)
■ 우리 앱
  WebView2 : 131.0
  UIAccess : 매니페스트 있음 · 안 받음 · 설치 위치 Program Files 안
  앱 메모리 : 1024.0 KB(전용 512 B) · 핸들 1,200
  설정 : 잡음 제거 켬 · 게이트 끔
  업데이트 : 알려진 새 버전 없음
  새 버전 먼저 받기 : 끔
  오류 기록 파일 : 1.5 KB
■ 설치 기록 (설치 프로그램이 남긴 줄 · 끝 12줄까지)
    2026-01-01 10:00:00 done
)");
  // From an independent SipHash-1-3, for a text that fills its last word exactly.
  EXPECT_EQ(diag_text::id_fingerprint("{0.0.1.00000000}.{a}123", 7), "fadc96");
}

TEST(DiagText, TheInstallLogGivesWayBeforeTheEndIsCut) {
  DiagReport report = full_report();
  // Twelve lines are as many as the section shows, so all of them count towards the size.
  report.system->install_log = std::vector(12, std::string(100, 'x'));
  // Pads the time stamp, which is printed once, until the report is exactly kMaxDiagBytes long. A
  // report of just that size must pass unchanged.
  report.local_time.append(kMaxDiagBytes - format_diag_report(report).size(), ' ');
  EXPECT_EQ(fitted_diag_text(report), format_diag_report(report));

  // One byte too many costs one whole line of the log, and a note with the number of dropped lines
  // takes its place.
  report.local_time += ' ';
  EXPECT_THAT(fitted_diag_text(report),
              HasSubstr("까지)\n    … (8 KB 를 넘어 앞 1줄 생략)\n    xxx"));

  // The stamp alone is now 3000 characters of three bytes, 9000 bytes, so dropping the log cannot
  // be enough and the end is cut. A cut at a fixed byte could split a character, hence the UTF-8
  // check. The closing note counts towards the limit too.
  report.local_time.clear();
  for (int i = 0; i < 3000; ++i) report.local_time += "가";
  const std::string cut = fitted_diag_text(report);
  EXPECT_LE(cut.size(), kMaxDiagBytes);
  EXPECT_TRUE(is_valid_utf8(cut));
  EXPECT_THAT(cut, EndsWith("가… (8 KB 를 넘어 뒷부분을 줄였습니다)\n"));
}

TEST(DiagText, NoPathGetsInThroughTheToolOrTheInstallLog) {
  // Lines without the tool's prefix vanish. Prefixed ones that hold a path, even one as short as
  // a/b, become a placeholder, while the slashes of a date pass. L codes are dropped but A01
  // stays. The exit code -1 is shown as unsigned hexadecimal.
  EXPECT_EQ(
      diag_text::devnode_tool_text(
          {-1,
           "noise\nvelkdevnode L02: driver 1/2/2026\r\nvelkdevnode A90: C:\\Users\\kim\n"
           "velkdevnode L03: a/b\nvelkdevnode A01: done"}),
      "끝 코드 0xFFFFFFFF · driver 1/2/2026 · (읽을 수 없는 줄) · (읽을 수 없는 줄) · A01 done");
  // With an error from starting the tool there is no exit code to show, so the error is printed
  // instead.
  EXPECT_EQ(diag_text::devnode_tool_text({.os_error = 2}), "실행 못 함(오류 2)");
  // An empty line is skipped. A line with a path, with a stamp lacking its seconds or with nothing
  // after the stamp keeps its place as a placeholder.
  EXPECT_THAT(install_log_tail("24-5-1 9:8:7 Driver OK 1.2\r\n\n24-5-1 9:8:7 "
                               "C:\\Users\\kim\n24-5-1 9:8 done\n24-5-1 9:8:7\n"),
              ElementsAre("24-5-1 9:8:7 Driver OK 1.2", "(읽을 수 없는 줄)", "(읽을 수 없는 줄)",
                          "(읽을 수 없는 줄)"));
}

TEST(SystemFacts, RemnantsOfGoneModelsAreDroppedAndTheRestSorted) {
  using enum EndpointState;
  // Endpoint 2 is the only one of its model and is not present, so it goes. Endpoint 3 stays
  // because "mic (B)" is the same model once case and the "3- " are ignored.
  std::vector<DiagEndpoint> endpoints{
      {"a", "1", Disabled},  {"Old", "2", NotPresent}, {"Mic (3- B)", "3", NotPresent},
      {"z", "4", Unplugged}, {"mic (B)", "5", Active}, {"Z", "6", Active}};
  arrange_endpoints(endpoints);
  std::string order;
  for (const DiagEndpoint& endpoint : endpoints) order += endpoint.id;
  // Active ones come first, then unplugged, disabled and not present. Within a state the names are
  // compared with case, so "Z" precedes "mic (B)".
  EXPECT_EQ(order, "65413");

  // The folder ends in backslashes here, which must not spoil the match. Case is ignored, but the
  // folder name has to end where the path's does: the "(x86)" folder merely begins alike.
  const std::vector<std::string> folders{R"(C:\Program Files\\)"};
  EXPECT_EQ(is_in_program_files(R"(C:\PROGRAM FILES\a.exe)", folders), true);
  EXPECT_EQ(is_in_program_files(R"(C:\Program Files (x86)\a.exe)", folders), false);
}

}  // namespace
}  // namespace orvella
