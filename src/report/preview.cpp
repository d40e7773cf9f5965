/*
 * Puts together the upload body of a problem report and, from the same values, the record that the
 * user is asked to agree to. The input is checked before any source is asked; then the log is
 * shortened until the serialised body fits, and the record is filled from what was left of it.
 * Body, message and pictures are finally moved into the result, so what is sent later need not be
 * built again.
 */
#include "report/preview.h"

#include "base/clock.h"
#include "base/json.h"
#include "base/product.h"
#include "base/text.h"
#include "config/log.h"
#include "crypto/primitives.h"
#include "report/replies.h"
#include "report/screenshot.h"

namespace orvella {
namespace {

// Counted in UTF-16 units, so a character outside the basic plane, such as most emoji, takes two.
constexpr std::size_t kMaxMessageChars = 1000;
constexpr std::size_t kMaxImages = 3;
// Measured on the finished JSON text, escapes included. The pictures are not in it, only their
// sizes.
constexpr std::size_t kMaxBodyBytes = 460'800;
constexpr std::size_t kShownLogBytes = 4000;

// The longest end of the text within the limit; a scalar is never split.
std::string_view last_bytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // A start inside a scalar makes the clipped prefix shorter than `start`, so it moves on to the
  // next boundary. With "a한b" and a limit of 3, it goes from 2 to 4 and leaves "b".
  std::size_t start = text.size() - limit;
  while (clip_bytes(text, start).size() < start) ++start;
  return text.substr(start);
}

// Windows 10 and 11 both report 10.0 and differ only by build: 10.0.22631 gives "Windows 11
// (10.0.22631)". A pair not listed here, such as 6.2, keeps the bare name with its numbers.
std::string windows_text(const std::optional<WindowsVersion>& version) {
  if (!version) return "Windows (알 수 없음)";
  const auto [major, minor, build] = *version;
  const char* name = "Windows";
  if (major == 6 && minor == 1) name = "Windows 7";
  if (major == 6 && minor == 3) name = "Windows 8.1";
  if (major == 10 && minor == 0) name = build < 22000 ? "Windows 10" : "Windows 11";
  return fmt::format("{} ({}.{}.{})", name, major, minor, build);
}

// Stops at the first picture that cannot be read. On success there is one entry for each image in
// the same order, which `preview_image_rows` relies on when it indexes both lists.
Result<std::vector<ImageMeta>> check_images(const std::vector<ImageIn>& images) {
  if (images.size() > kMaxImages) return fail("사진은 3장까지 첨부할 수 있습니다.");
  std::vector<ImageMeta> metas;
  for (const ImageIn& image : images) {
    const auto meta = decode_report_image(image.data);
    if (!meta && images.size() == 1) return fail(meta.error());
    // `metas` holds the pictures that passed, so its size plus one is the number of the failing
    // one.
    if (!meta) return fail("{}번째 사진 — {}", metas.size() + 1, meta.error());
    metas.push_back(*meta);
  }
  return metas;
}

Result<std::vector<ImageMeta>> check_input(const std::string& message,
                                           const std::vector<ImageIn>& images) {
  if (const std::size_t chars = count_utf16_units(message); chars > kMaxMessageChars) {
    log_line("D26", "「보내기」 미리보기 — 글이 상한을 넘음({}자) · 판을 열지 않음", chars);
    return fail("글이 {}자를 넘습니다 — 줄여 주세요", kMaxMessageChars);
  }
  auto metas = check_images(images);
  if (!metas) {
    // Only the lengths and the error are logged, not the pictures' data.
    std::vector<std::uint64_t> lengths;
    for (const ImageIn& image : images) lengths.push_back(image.data.size());
    log_line("D26", "「보내기」 미리보기 — 사진을 받을 수 없음({}장 · {}B · {}) · 판을 열지 않음",
             images.size(), length_list_text(lengths), metas.error());
  }
  return metas;
}

// Writes the body with as much of the log's end as fits, and leaves that part in `log`.
Result<std::string> write_within_cap(Json& body, std::string_view& log) {
  // Each log byte takes at least one byte of JSON, so dropping the excess from the log shrinks the
  // text by at least as much. At 470,000 bytes, 9,200 are over, and 9,264 or slightly more go. The
  // rebuilt text is measured again, within a fixed number of rounds.
  for (int build = 0; build < 8; ++build) {
    body["log"] = log;
    std::string text = json_text(body);
    if (text.size() <= kMaxBodyBytes) return text;
    // With no log left to drop, the other fields alone are over the cap.
    if (log.empty()) return fail("보낼 내용이 너무 큽니다");
    const std::size_t cut = text.size() - kMaxBodyBytes + 64;
    // The `min` keeps the unsigned subtraction from wrapping when the excess is larger than the
    // log.
    log = last_bytes(log, log.size() - std::min(cut, log.size()));
  }
  return fail("보낼 내용을 상한 안으로 줄이지 못했습니다");
}

Json body_image_rows(const std::vector<ImageMeta>& metas) {
  Json rows = Json::array();
  for (const auto& [w, h, bytes] : metas)
    rows.push_back({{"w", w}, {"h", h}, {"bytes", bytes}, {"type", "image/webp"}});
  return rows;
}

// The checksums let the page make sure that the pictures it shows are the ones that would go.
Json preview_image_rows(const std::vector<ImageIn>& images, const std::vector<ImageMeta>& metas) {
  Json rows = Json::array();
  for (std::size_t i = 0; i < images.size(); ++i) {
    rows.push_back({{"sha256", sha256_hex(images[i].data)},
                    {"len", images[i].data.size()},
                    {"w", metas[i].w},
                    {"h", metas[i].h},
                    {"bytes", metas[i].bytes},
                    {"shrunk", images[i].shrunk}});
  }
  return rows;
}

std::string image_size_labels(const std::vector<ImageMeta>& metas) {
  std::vector<std::string> labels;
  for (const auto& [w, h, bytes] : metas) labels.push_back(fmt::format("{}×{} {}B", w, h, bytes));
  return join(labels, ", ");
}

}  // namespace

std::string read_log_files(const Path& folder, std::string_view profile_folder) {
  const Path newest = folder / kLogFileName;
  std::string log;
  // A file that is missing or not valid UTF-8 is skipped whole, and the other one is still used.
  // The replacement below runs on the joined text and so covers both.
  for (const Path& path : {rotated_log_path(newest), newest}) {
    if (const auto text = read_file(path); text && is_valid_utf8(*text)) log += *text;
  }
  return replace_all(log, profile_folder, "%USERPROFILE%");
}

Result<BuiltReport> build_report_preview(const ReportSources& sources, std::string message,
                                         std::vector<ImageIn> images, Json& preview) {
  const auto metas = check_input(message, images);
  if (!metas) return fail(metas.error());

  const std::string device(trim(sources.input_device()));
  preview = {{"app_version", kProductVersion},
             {"windows", windows_text(sources.windows())},
             {"mic_name", device.empty() ? "(자동 선택)" : device}};
  const std::string whole_log = sources.log();
  const Millis diag_start = monotonic_now();
  const std::string diag = sources.diag();
  const Millis diag_time = monotonic_now() - diag_start;

  // Copied from the preview, so the panel and the body name the same version, system and
  // microphone. The empty log is a placeholder that `write_within_cap` fills.
  Json fields = preview;
  fields.update(
      {{"log", ""}, {"message", message}, {"diag", diag}, {"images", body_image_rows(*metas)}});
  // A view into `whole_log`, which must stay alive and unchanged while the view is cut; its full
  // size later tells whether anything was dropped.
  std::string_view log = whole_log;
  auto body = write_within_cap(fields, log);
  if (!body) {
    log_and_print("D26", "「보내기」 미리보기 — 본문을 만들지 못함: {} · 판을 열지 않음",
                  body.error());
    return fail(kSendFailed);
  }

  const Millis hash_start = monotonic_now();
  // Must come before the pictures are moved out below, or the checksums would be taken of emptied
  // strings.
  const Json rows = preview_image_rows(images, *metas);
  const Millis hash_time = monotonic_now() - hash_start;
  // Taken from the shortened log, so the panel shows the end of what is in the body.
  const std::string_view tail = last_bytes(log, kShownLogBytes);
  const bool truncated = log.size() < whole_log.size();
  const std::size_t chars = count_utf16_units(message);
  preview.update({{"log_tail", tail},
                  {"tail_bytes", tail.size()},
                  {"log_bytes", log.size()},
                  {"body_bytes", body->size()},
                  {"truncated", truncated},
                  {"message_chars", chars},
                  {"images", rows},
                  {"diag", diag},
                  {"diag_bytes", diag.size()}});
  log_line("D26",
           "「보내기」 — 보여 줌({}바이트 · 글 {}자 · 사진 {}장 [{}] · 검사합 {}ms · 점검 정보 "
           "{}B({}ms) · 자름={}) · 이 본문·사진만 나간다",
           body->size(), chars, images.size(), image_size_labels(*metas), hash_time.count(),
           diag.size(), diag_time.count(), truncated);

  BuiltReport report{std::move(*body), std::move(message)};
  for (ImageIn& image : images) report.images.push_back(std::move(image.data));
  return report;
}

std::string length_list_text(const std::vector<std::uint64_t>& lengths) {
  std::vector<std::string> numbers;
  for (const std::uint64_t length : lengths) numbers.push_back(std::to_string(length));
  return fmt::format("[{}]", join(numbers, ", "));
}

}  // namespace orvella
