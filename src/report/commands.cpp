/*
 * Registers the two commands by which the settings page previews and then sends a problem report,
 * and converts between their JSON and the report's types. Both hand their arguments straight to
 * the Reporter; the preview receives the pictures themselves, the sending only their lengths.
 */
#include "report/commands.h"

#include "config/log.h"
#include "report/reporter.h"
#include "shell/commands.h"

namespace orvella {

// {"data": …, "shrunk": …} or [data, shrunk]; `shrunk` may be left out of either.
static Result<ImageIn> read_argument(const Json& value, shell::As<ImageIn> type) {
  // The array form is rewritten as an object and read again, so both forms get the same checks:
  // ["abc"] becomes data "abc" with shrunk false. An empty or longer array falls through to the
  // type mismatch.
  if (value.is_array() && (value.size() == 1 || value.size() == 2)) {
    return read_argument(
        Json{{"data", value[0]}, {"shrunk", value.size() == 2 ? value[1] : Json(false)}}, type);
  }
  if (!value.is_object()) return shell::type_mismatch(value, "struct ImageIn");
  auto data = shell::read_member<std::string>(value, "data");
  if (!data) return fail(data.error());
  // Only a missing `shrunk` means false; one of the wrong type is an error.
  const auto shrunk = value.contains("shrunk") ? shell::read_member<bool>(value, "shrunk") : false;
  return shrunk.map([&](bool flag) { return ImageIn{std::move(*data), flag}; });
}

static void to_json(Json& out, const SendReportReply& reply) {
  out = {{"text", reply.text},
         {"no", json_or_null(reply.no)},
         {"images_total", reply.images_total},
         {"images_failed", reply.images_failed}};
}

void add_report_commands(shell::CommandTable& commands) {
  using Report = std::shared_ptr<Reporter>;
  // The reason goes to the log, while the caller gets just the general failure text.
  const auto preview_unfinished = [](const std::string& reason) -> std::string {
    log_and_print("D26", "「보내기」 미리보기 — 일꾼 스레드 실패: {}", reason);
    return kSendFailed;
  };
  commands.add_pooled("report_preview", {"report", "message", "images"}, preview_unfinished,
                      [](Report report, std::string message, std::vector<ImageIn> images) {
                        return report->report_preview(std::move(message), std::move(images));
                      });
  commands.add_pooled(
      "send_report", {"report", "message", "image_lens"}, kSendFailed,
      [](Report report, const std::string& message, const std::vector<std::uint64_t>& image_lens) {
        return report->send_report(message, image_lens);
      });
}

}  // namespace orvella
