/*
 * Sorts capture errors into the kinds that the engine reacts to, and words them for the log. A
 * missing device is known by the error's own kind; other causes are told apart by the HRESULT
 * digits in its description, and what matches none of them is Other.
 */
#include "engine/drop.h"

#include <array>

#include "base/text.h"

namespace orvella {
namespace {

DropKind classify_error_hresult(std::string_view text) {
  // The hex digits may come in either case: 8889000a has to match as well.
  const std::string upper = to_ascii_upper(text);
  if (contains(upper, "8889000A")) return DropKind::InUse;
  if (contains(upper, "88890010")) return DropKind::ServiceNotRunning;
  if (contains(upper, "88890004")) return DropKind::Invalidated;
  return DropKind::Other;
}

std::string clean_reason_text(std::string_view text) {
  std::u32string clean;
  for (const char32_t scalar : to_scalars(trim(text))) {
    if (!is_white_space(scalar)) {
      clean += scalar;
    } else if (!clean.ends_with(U' ')) {
      // A run of white space leaves one space, so a line break followed by two spaces becomes a
      // single one.
      clean += U' ';
    }
  }
  return from_scalars(clean);
}

}  // namespace

std::string Drop::describe() const {
  // The kind is the index, so the words must keep the order of DropKind: InUse is 2 and takes the
  // third.
  constexpr std::array kWords{
      "목록에 없음",
      "장치 무효(DEVICE_INVALIDATED)",
      "단독 사용 중(DEVICE_IN_USE)",
      "윈도우 오디오 서비스 꺼짐(SERVICE_NOT_RUNNING)",
      "형식 미지원",
      "소리 없음",
      "그 밖",
  };
  return fmt::format("{} · {}", kWords[static_cast<std::size_t>(kind)], clean_reason_text(text));
}

Drop classify_capture_error(const CaptureError& error) {
  const bool gone = error.kind == CaptureError::Kind::DeviceNotAvailable;
  return {gone ? DropKind::Invalidated : classify_error_hresult(error.description), error.text()};
}

Drop classify_stream_error(const CaptureError& error,
                           const std::optional<StreamFormat>& device_format,
                           std::uint32_t opened_rate) {
  // Only a refused configuration needs the device's format to explain it. It stays Other in both
  // cases below, since the refusal alone does not prove that the format is at fault.
  if (error.kind != CaptureError::Kind::ConfigNotSupported) return classify_capture_error(error);
  if (!device_format) {
    return {DropKind::Other,
            fmt::format("{} — 장치 형식을 읽지 못해 형식 문제인지 모름({} Hz 로 열어 봄)",
                        error.text(), opened_rate)};
  }
  return {
      DropKind::Other,
      fmt::format("{} — 장치 형식({} Hz·{}채널) 그대로 열려 했는데 거부됨 — 형식 문제가 아닐 수 "
                  "있음(단독 사용 등)",
                  error.text(), device_format->rate, device_format->channels)};
}

}  // namespace orvella
