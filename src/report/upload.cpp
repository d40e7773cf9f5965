/*
 * Sends the report first and the screenshots after it, one request each, through one shared
 * helper. The reply to the report carries the ticket without which no screenshot is tried. Each
 * failed screenshot is turned into a verdict that decides whether to try again, go on to the next
 * or end the upload, so a lost picture adds to the returned count but does not undo the accepted
 * report.
 */
#include "report/upload.h"

#include <array>

#include "base/json.h"
#include "base/text.h"
#include "config/log.h"

namespace orvella {
namespace {

// fmt_upload_verdict uses these as array indexes, so its names must keep this order.
enum class UploadVerdict { Retry, Slow, Skip, Stop };

struct UploadFailure {
  UploadVerdict verdict;
  std::string text;
};

struct ServiceReply {
  int status;
  std::string text;  // Empty when it could not be read.
};

// Whatever the status, a reply that arrives is a success here; the error is kept for requests that
// got none. Callers judge the status themselves.
HttpResult<ServiceReply> post_report_json(const ReportService& service, std::string_view path,
                                          std::string body) {
  HttpRequest request{
      {{"x-velk-key", service.report_access_key}, {"content-type", "application/json"}},
      std::move(body)};
  const auto reply =
      http_fetch(service.transport, fmt::format("{}{}", service.report_base_url, path),
                 std::move(request), Redirects::WithinOrigin, 60s);
  if (reply) return ServiceReply{reply->status, to_valid_utf8(reply->body.value_or(""))};
  return tl::unexpected(
      HttpError{fmt::format("보내지 못했습니다: {}", reply.error().text), reply.error().timed_out});
}

// Reached only after reply_ok_check refused the reply, so a 2xx here is one that doesn't confirm
// delivery, and it ends the upload. Statuses not named, such as 503, get another try.
UploadVerdict verdict_of(int status) {
  if (status == 400 || status == 409 || status == 413) return UploadVerdict::Skip;
  const bool ticket_is_spent =
      status == 401 || status == 403 || status == 404 || status == 410 || status == 429;
  return ticket_is_spent || status / 100 == 2 ? UploadVerdict::Stop : UploadVerdict::Retry;
}

const char* fmt_upload_verdict(UploadVerdict verdict) {
  return std::array{"Retry", "Slow", "Skip", "Stop"}[static_cast<std::size_t>(verdict)];
}

// Nothing when it was delivered.
std::optional<UploadFailure> post_screenshot(const ReportService& service, const LogReply& ticket,
                                             std::size_t index, const std::string& data) {
  // Both parts of the ticket must be present; post_screenshots checks that before the first call.
  const auto reply = post_report_json(
      service, "/api/log/image",
      json_text(
          {{"id", *ticket.id}, {"upload", *ticket.upload}, {"index", index}, {"data", data}}));
  if (!reply)
    return UploadFailure{reply.error().timed_out ? UploadVerdict::Slow : UploadVerdict::Retry,
                         reply.error().text};
  const auto accepted = reply_ok_check(reply->status, reply->text);
  if (!accepted) return UploadFailure{verdict_of(reply->status), accepted.error()};
  return std::nullopt;
}

}  // namespace

Result<LogReply> post_report(const ReportService& service, const std::string& body) {
  const auto failed = [](const std::string& cause, std::string sentence) {
    log_and_print("D26", "「보내기」 → 실패: {}", cause);
    return fail(std::move(sentence));
  };
  const auto reply = post_report_json(service, "/api/log", body);
  if (!reply) {
    const auto& [text, timed_out] = reply.error();
    return failed(timed_out ? fmt::format("{} · 시간 초과", text) : text, kSendFailed);
  }
  if (const auto accepted = reply_ok_check(reply->status, reply->text); !accepted) {
    return failed(send_fail_line(accepted.error(), reply->text),
                  send_fail_user_text(reply->status, reply->text));
  }
  return parse_log_reply(reply->text);
}

std::size_t post_screenshots(const ReportService& service, const LogReply& ticket,
                             const std::vector<std::string>& images) {
  const std::size_t total = images.size();
  if (total > 0 && (!ticket.id || !ticket.upload)) {
    log_and_print("D26", "신고 답에 사진 표(id·upload)가 없음 — 사진 {}장은 보내지 않음", total);
    return total;
  }

  // Counts down from the total, so an early return includes those never tried: with 3 screenshots,
  // one sent and a Stop on the second, it gives 2.
  std::size_t undelivered = total;
  bool slow = false;
  for (std::size_t i = 0; i < total; ++i) {
    // On a line that has already timed out once, a second try only keeps the user waiting.
    const int attempts = slow ? 1 : 2;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
      if (attempt > 1) service.pause(1s);
      service.on_progress(i + 1, total, attempt);
      const auto failure = post_screenshot(service, ticket, i, images[i]);
      if (!failure) {
        log_line("D26", "사진 {}/{} 보냄({}B · {}번째)", i + 1, total, images[i].size(), attempt);
        --undelivered;
        break;
      }
      log_and_print("D26", "사진 {}/{} 실패({}번째 · {}): {}", i + 1, total, attempt,
                    fmt_upload_verdict(failure->verdict), failure->text);
      if (failure->verdict == UploadVerdict::Stop) return undelivered;
      if (failure->verdict == UploadVerdict::Skip) break;
      // Takes effect from the next screenshot, since attempts is already fixed for this one: a
      // first try that timed out is still repeated.
      slow = slow || failure->verdict == UploadVerdict::Slow;
    }
  }
  return undelivered;
}

}  // namespace orvella
