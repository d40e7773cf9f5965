/*
 * Runs a problem report in two steps. A preview builds the whole request body and keeps it in
 * pending_ with the time; a send checks the page's text and picture lengths against it, posts the
 * stored body unchanged, then uploads the pictures with the ticket from the reply. An accepted
 * report is noted in accepted_, from which both steps work out the ten-minute wait. Two atomic
 * flags turn away an overlapping call of the same kind, and a preview is also refused while a send
 * runs.
 */
#include "report/reporter.h"

#include "base/json.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "config/log.h"

namespace orvella {
namespace {

constexpr Millis kSpacing = 10min;
// Inclusive: a preview exactly 300000 ms old may still be sent, one of 300001 ms may not.
constexpr Millis kPreviewLife = 5min;
constexpr char kAlreadySending[] = "보내는 중입니다";

// The page looks for "다시 확인", "글이 바뀌" and "사진이 바뀌" in these refusals.

Result<> pending_check(std::optional<Millis> age) {
  if (age && *age <= kPreviewLife) return {};
  const char* text = age ? "확인한 지 오래되었습니다 — 「보내기」로 다시 확인해 주세요"
                         : "보낼 내용을 먼저 확인해 주세요";
  log_line("D26", "「보내기」 동의 — 보낼 것이 없거나 낡음 · 보내지 않음: {}", text);
  return fail(text);
}

Result<> message_check(const std::string& shown, const std::string& now) {
  if (shown == now) return {};
  log_line("D26", "「보내기」 동의 — 글이 바뀜(보여 줌 {}자 · 지금 {}자) · 보내지 않음",
           count_utf16_units(shown), count_utf16_units(now));
  return fail("적어 주신 글이 바뀌었습니다 — 「보내기」로 다시 확인해 주세요");
}

// Compares the lengths of the data URL strings, not of the decoded files, and in order; the page
// hands over no picture contents at consent.
Result<> images_len_check(const std::vector<std::string>& images,
                          const std::vector<std::uint64_t>& now) {
  std::vector<std::uint64_t> shown;
  for (const std::string& image : images) shown.push_back(image.size());
  if (shown == now) return {};
  log_line("D26", "「보내기」 동의 — 사진이 바뀜(보여 줌 {}B · 지금 {}B) · 보내지 않음",
           length_list_text(shown), length_list_text(now));
  return fail("사진이 바뀌었습니다 — 다시 확인해 주세요");
}

std::string result_text(std::optional<std::uint64_t> no, std::size_t total, std::size_t failed) {
  std::string sent = no ? fmt::format("보냈습니다(접수 번호 #{})", *no) : "보냈습니다";
  if (failed == 0) return sent;
  if (failed < total)
    return fmt::format("{}. 사진 {}장 중 {}장은 보내지 못했습니다.", sent, total, failed);
  return fmt::format("{}. 사진 {}장은 보내지 못했습니다.", sent, total);
}

}  // namespace

Reporter::Reporter(ReportSources sources, ReportService service, std::function<Millis()> now)
    : sources_(std::move(sources)), service_(std::move(service)), now_(std::move(now)) {}

Result<Json> Reporter::report_preview(std::string message, std::vector<ImageIn> images) {
  if (previewing_.exchange(true)) return fail("보낼 내용을 확인하는 중입니다");
  // Set up only after the flag was won, so a refused call can't clear the flag of the one still
  // running.
  const ScopeExit done([this] { previewing_ = false; });
  if (const auto wait = cooldown()) {
    log_line("D26", "「보내기」 미리보기 — 아직 이르다({}ms 남음) · 판을 열지 않음",
             wait->remaining.count());
    return fail(wait->refusal);
  }
  if (sending_) {
    log_line("D26", "「보내기」 미리보기 — 보내는 중 · 판을 열지 않음");
    return fail(kAlreadySending);
  }

  Json preview;
  auto built = build_report_preview(sources_, std::move(message), std::move(images), preview);
  if (!built) {
    // A failed build also drops the earlier preview, so nothing can be sent until a new preview
    // succeeds.
    pending_.store(nullptr);
    return fail(built.error());
  }
  pending_.store(std::make_shared<PendingPreview>(std::move(*built), now_()));
  return Result<Json>(tl::in_place, std::move(preview));
}

Result<SendReportReply> Reporter::send_report(const std::string& message,
                                              const std::vector<std::uint64_t>& image_lens) {
  if (sending_.exchange(true)) {
    log_line("D26", "「보내기」 동의 — 이미 보내는 중 · 겹친 전송은 시작하지 않음");
    return fail(kAlreadySending);
  }
  const ScopeExit done([this] { sending_ = false; });
  if (const auto wait = cooldown()) {
    log_line("D26", "「보내기」 — 아직 이르다({}ms 남음) · 보내지 않음", wait->remaining.count());
    return fail(wait->refusal);
  }

  // This pointer keeps the report alive to the end of the send, even if pending_ is replaced
  // meanwhile.
  const auto shown = pending_.load();
  const auto age = shown ? std::optional(now_() - shown->shown_at) : std::nullopt;
  // The order matters: pending_check fails on a missing preview, so the two later steps never
  // dereference a null pointer.
  const auto consent =
      pending_check(age)
          .and_then([&] { return message_check(shown->report.message, message); })
          .and_then([&] { return images_len_check(shown->report.images, image_lens); });
  if (!consent) {
    pending_.store(nullptr);
    return fail(consent.error());
  }
  const BuiltReport& report = shown->report;
  const std::size_t total = report.images.size();
  log_line(
      "D26",
      "「보내기」 동의 — 보여 준 본문 그대로 {}바이트(글 {}자 · 사진 {}장 · {}ms 전에 보여 준 것)",
      report.body.size(), count_utf16_units(message), total, age->count());

  // The preview outlives a failure here, so that the same consent can be tried again.
  const auto receipt = post_report(service_, report.body);
  if (!receipt) return fail(receipt.error());
  // The wait begins once the report itself is accepted, before the pictures go out, so lost
  // pictures don't permit another report.
  accepted_.store(Accepted{now_(), receipt->no});
  pending_.store(nullptr);
  log_line("D26", "「보내기」 → 신고 받음({} · 사진 {}장 남음)",
           receipt->no ? fmt::format("#{}", *receipt->no) : "번호 없음", total);

  const std::size_t failed = post_screenshots(service_, *receipt, report.images);
  SendReportReply reply{result_text(receipt->no, total, failed), receipt->no, total, failed};
  log_line("D26", "「보내기」 → {}", reply.text);
  return reply;
}

std::optional<Reporter::Cooldown> Reporter::cooldown() const {
  const auto accepted = accepted_.load();
  // Zero when nothing was accepted yet, so past the return below accepted holds a value.
  const Millis remaining = accepted ? accepted->last_sent + kSpacing - now_() : 0ms;
  if (remaining <= 0ms) return std::nullopt;
  // Rounded up, so the user isn't told to come back too early: 60001 ms left reads as 2 minutes, 1
  // ms as 1 minute.
  const auto minutes = std::chrono::ceil<std::chrono::minutes>(remaining).count();
  return Cooldown{
      remaining,
      accepted->last_no
          ? fmt::format("방금 보냈습니다(접수 번호 #{}) — {}분 뒤에 다시 보낼 수 있습니다",
                        *accepted->last_no, minutes)
          : fmt::format("방금 보냈습니다 — {}분 뒤에 다시 보낼 수 있습니다", minutes)};
}

}  // namespace orvella
