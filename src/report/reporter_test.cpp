/*
 * Drives the whole report path, from preview to screenshot upload, against a fake host whose
 * queued replies decide each outcome, and checks the texts for the user, the requests and the log.
 * The first three tests call the screenshot, reply and log-file functions directly. The rest share
 * a fixture with a clock that moves only when a test moves it, so waits and expiry are exact to
 * the millisecond.
 */
#include "report/reporter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json.h"
#include "config/testing.h"
#include "http/testing.h"
#include "report/screenshot.h"

namespace orvella {
namespace {

using testing::HasSubstr;

// The header of a lossy file of 640 by 480, with the scale bits set.
const std::string kImage = "data:image/webp;base64,UklGRhYAAABXRUJQVlA4IAAAAAAAAACdASqAwuAB";

TEST(Screenshot, ReadsTheThreeKindsOfHeaderAndRefusesTheRest) {
  EXPECT_EQ(decode_report_image(kImage), (ImageMeta{640, 480, 30}));
  EXPECT_EQ(
      decode_report_image("data:image/webp;base64,UklGRhcAAABXRUJQVlA4TAAAAAAv/n8AAAAAAAAAAA=="),
      (ImageMeta{16383, 2, 31}));
  EXPECT_EQ(decode_report_image("data:image/webp;base64,UklGRhYAAABXRUJQVlA4WAAAAAAAAAAAKwEA/j8A"),
            (ImageMeta{300, 16383, 30}));

  // The appended bytes contradict the size in the header, and cutting four characters leaves 27
  // bytes, too few for a header.
  const std::pair<const char*, std::string> refused[] = {
      {"too wide", "data:image/webp;base64,UklGRhYAAABXRUJQVlA4WAAAAAAAAAAA/z8AAAAA"},
      {"no width", "data:image/webp;base64,UklGRhYAAABXRUJQVlA4IAAAAAAAAACdASoAAAUA"},
      {"trailing bytes", kImage + "AAAA"},
      {"cut off", kImage.substr(0, kImage.size() - 4)},
      {"inner padding", kImage + "A=AA"},
      {"line break", kImage + "\r\n\r\n"},
      {"empty", "data:image/webp;base64,"},
      {"png", replace_all(kImage, "webp", "png")},
      {"not RIFF", replace_all(kImage, "UklG", "AAAA")},
  };
  for (const auto& [why, text] : refused) {
    EXPECT_EQ(decode_report_image(text), Result<ImageMeta>(fail("사진 형식이 다릅니다"))) << why;
  }
  // The payload becomes 5592408 characters, or 4194306 bytes, two over the limit of 4 MiB. The
  // size is tested before the header, so the refusal speaks of size rather than format.
  EXPECT_THAT(decode_report_image(kImage + std::string(5'592'368, 'A')).error(),
              HasSubstr("너무 커서"));
}

TEST(Replies, TakeOnlyWhatIsPlain) {
  EXPECT_EQ(parse_log_reply(R"({"no":17,"id":"a1","upload":"x/y=z"})"),
            (LogReply{17, "a1", "x/y=z"}));
  // A field that isn't plain is left empty without failing the parse: here 3.0 is not taken as a
  // number, nor an id with a space, nor an upload with a Korean letter.
  EXPECT_EQ(parse_log_reply(R"({"no":3.0,"id":"a 1","upload":"가"})"), LogReply{});
  EXPECT_EQ(parse_log_reply("[1]"), LogReply{});
  // The number 1 and the string "true" don't count as ok, and further down a proper ok can't make
  // up for status 500.
  for (const char* reply : {"", "[]", R"({"ok":1})", R"({"ok":"true"})"})
    EXPECT_FALSE(reply_ok_check(200, reply)) << reply;
  EXPECT_FALSE(reply_ok_check(500, R"({"ok":true})"));
  EXPECT_EQ(send_fail_line("no", R"({"reason":"rate_limit-2"})"), "no · reason=rate_limit-2");
  EXPECT_EQ(send_fail_line("no", R"({"reason":"a\nb"})"), "no");
  EXPECT_EQ(send_fail_user_text(400, R"({"reason":"daily"})"), kSendFailed);
}

TEST(ReportLog, JoinsTheReadableFilesAndHidesTheProfile) {
  const TempFolder folder;
  ASSERT_TRUE(write_file(folder / "log.1.txt", "old\n"));
  ASSERT_TRUE(write_file(folder / "log.txt", "C:\\Users\\kim\\a\n"));
  EXPECT_EQ(read_log_files(folder.path(), "C:\\Users\\kim"), "old\n%USERPROFILE%\\a\n");
  // Not valid UTF-8, so this file is left out while the other is still read.
  ASSERT_TRUE(write_file(folder / "log.txt", "\xFF"));
  EXPECT_EQ(read_log_files(folder.path(), ""), "old\n");
}

const HttpReply kOk{200, R"({"ok":true})"};
const HttpReply kTicket{200, R"({"ok":true,"no":17,"id":"i","upload":"u"})"};

class ReporterTest : public testing::Test {
 protected:
  Result<SendReportReply> preview_and_send(std::size_t images) {
    EXPECT_TRUE(reporter.report_preview("글", std::vector(images, ImageIn{kImage})));
    return reporter.send_report("글", std::vector<std::uint64_t>(images, kImage.size()));
  }

  TestLog log;
  FakeHost host;
  Millis now{};
  std::string log_text = "line\n";
  std::vector<std::string> progress;
  Task on_progress = [] {};
  // Declared last, because building it calls host.transport() and its callbacks use the members
  // above through this.
  Reporter reporter{{[] {
                       return WindowsVersion{10, 0, 22631};
                     },
                     [] { return " 마이크 "; }, [this] { return log_text; }, [] { return "diag"; }},
                    {"https://maker", "secret-key", host.transport(),
                     [this](std::size_t screenshot, std::size_t, int attempt) {
                       // Recorded as screenshot.attempt, so "1.2" is the second try for the first
                       // screenshot.
                       progress.push_back(fmt::format("{}.{}", screenshot, attempt));
                       on_progress();
                     },
                     [this](Millis) { progress.emplace_back("pause"); }},
                    [this] { return now; }};
};

TEST_F(ReporterTest, SendsExactlyWhatWasShown) {
  const Json preview = *reporter.report_preview("글\"", {{kImage, true}});
  EXPECT_TRUE(host.asked.empty());
  EXPECT_EQ(preview["images"][0]["sha256"],
            "64b7216e0843565895a121324e5965f45710b2c09e70575bb5ebb6fc5990fa0c");

  log_text += "written after the preview\n";
  host.replies = {kTicket, kOk};
  EXPECT_EQ(reporter.send_report("글\"", {kImage.size()})->text, "보냈습니다(접수 번호 #17)");
  const std::string body = *host.asked[0].request.body;
  EXPECT_THAT(
      body,
      testing::EndsWith(
          R"x(","windows":"Windows 11 (10.0.22631)","mic_name":"마이크","log":"line\n","message":"글\"",)x"
          R"("diag":"diag","images":[{"w":640,"h":480,"bytes":30,"type":"image/webp"}]})"));
  EXPECT_EQ(preview["body_bytes"], body.size());
  EXPECT_EQ(host.asked[1].address, "maker/api/log/image");
  EXPECT_EQ(host.asked[1].request.body,
            R"({"id":"i","upload":"u","index":0,"data":")" + kImage + "\"}");
  EXPECT_FALSE(log.has("secret-key"));
}

TEST_F(ReporterTest, ALongLogLosesItsFrontBetweenCharacters) {
  log_text.clear();
  // Each line is 4 bytes, and 5 in JSON, where the line break is escaped: 550000 in all, which
  // can't fit in 460800.
  for (int i = 0; i < 110'000; ++i) log_text += "가\n";
  const Json preview = *reporter.report_preview("", {});
  EXPECT_EQ(preview["truncated"], true);
  EXPECT_LE(preview["tail_bytes"], 4000);

  host.replies = {kOk};
  ASSERT_TRUE(reporter.send_report("", {}));
  const std::string body = *host.asked[0].request.body;
  EXPECT_LE(body.size(), 460'800u);
  // Parsing would fail had the cut split a three-byte letter. The lower bound below catches a cut
  // that takes far more than it must.
  EXPECT_TRUE(log_text.ends_with((*parse_json(body))["log"].get<std::string>()));
  EXPECT_GT(preview["log_bytes"], 340'000);
}

TEST_F(ReporterTest, ConsentCoversOnlyAFreshAndUnchangedPreview) {
  const auto refusal = [&](Millis age, const char* message, std::vector<std::uint64_t> lengths) {
    EXPECT_TRUE(reporter.report_preview("글", {}));
    now += age;
    const std::string text = reporter.send_report(message, lengths).error();
    // The first refusal dropped the preview, so even the right text is now refused.
    EXPECT_EQ(reporter.send_report("글", {}).error(), "보낼 내용을 먼저 확인해 주세요");
    return text;
  };
  EXPECT_THAT(refusal(300'001ms, "글", {}), HasSubstr("오래되었습니다"));
  // At exactly five minutes the age still passes, so the changed text is what gets blamed.
  EXPECT_THAT(refusal(300'000ms, "글 ", {}), HasSubstr("글이 바뀌"));
  EXPECT_THAT(refusal(0ms, "글", {5}), HasSubstr("사진이 바뀌"));

  ASSERT_TRUE(reporter.report_preview("글", {}));
  // The emoji is two UTF-16 units, which makes 1001.
  EXPECT_EQ(reporter.report_preview(std::string(999, 'a') + "😀", {}).error(),
            "글이 1000자를 넘습니다 — 줄여 주세요");
  EXPECT_EQ(reporter.report_preview("", {{kImage}, {"x"}}).error(),
            "2번째 사진 — 사진 형식이 다릅니다");
  EXPECT_EQ(reporter.report_preview("", std::vector(4, ImageIn{})).error(),
            "사진은 3장까지 첨부할 수 있습니다.");
  EXPECT_FALSE(reporter.send_report("글", {}));
  EXPECT_TRUE(host.asked.empty());
}

TEST_F(ReporterTest, AFailedSendCanBeRepeatedButAnAcceptedOneStartsTheCooldown) {
  host.replies = {tl::unexpected(http_timed_out()), HttpReply{429, R"({"reason":"daily"})"},
                  kTicket};
  EXPECT_EQ(preview_and_send(0).error(), kSendFailed);
  EXPECT_TRUE(log.has("operation timed out · 시간 초과"));
  EXPECT_THAT(reporter.send_report("글", {}).error(), HasSubstr("내일 다시"));
  // The third try, still on the first preview: neither the timeout nor the 429 used it up.
  EXPECT_TRUE(reporter.send_report("글", {}));

  // Leaves 60001 ms, which rounds up to 2 minutes; the next step leaves 1 ms, and the one after
  // ends the wait.
  now += 539'999ms;
  EXPECT_EQ(reporter.report_preview("", {}).error(),
            "방금 보냈습니다(접수 번호 #17) — 2분 뒤에 다시 보낼 수 있습니다");
  now += 60'000ms;
  EXPECT_THAT(reporter.send_report("", {}).error(), HasSubstr("— 1분 뒤에"));
  now += 1ms;
  EXPECT_TRUE(reporter.report_preview("", {}));
}

TEST_F(ReporterTest, EachFailedScreenshotDecidesWhatFollows) {
  const auto slow = tl::unexpected(http_timed_out());
  // A 503 earns a second try, a 413 gives up one screenshot, and a 429 or an unconfirmed 200 ends
  // the upload. After a timeout the later screenshots get one try each, and a reply without a
  // ticket allows none.
  const struct {
    std::deque<HttpResult<HttpReply>> replies;
    const char* progress;
    const char* text;
  } cases[] = {
      {{kTicket, HttpReply{503}, kOk, HttpReply{413}, kOk},
       "1.1 pause 1.2 2.1 3.1",
       "#17). 사진 3장 중 1장은"},
      {{kTicket, kOk, HttpReply{429}}, "1.1 2.1", "사진 3장 중 2장은"},
      {{kTicket, slow, slow, HttpReply{503}, slow}, "1.1 pause 1.2 2.1 3.1", "사진 3장은"},
      {{kTicket, HttpReply{200, "{}"}}, "1.1", "사진 3장은"},
      {{kOk}, "", "보냈습니다. 사진 3장은"},
  };
  on_progress = [&] { EXPECT_EQ(reporter.send_report("글", {}).error(), "보내는 중입니다"); };
  for (const auto& expected : cases) {
    // Exactly the wait that the previous case started, so the preview is allowed again.
    now += 10min;
    progress.clear();
    host.replies = expected.replies;
    EXPECT_THAT(preview_and_send(3)->text, HasSubstr(expected.text));
    EXPECT_EQ(join(progress, " "), expected.progress);
  }
}

}  // namespace
}  // namespace orvella
