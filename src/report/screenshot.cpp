/*
 * Reads the sides of a WebP picture from its first 30 bytes. The payload's length is worked out
 * and limited before those bytes are decoded, the file's own size field must then agree with it,
 * and the kind of the first chunk tells where the sides lie. A result therefore has sides from 1
 * to 16383 and a file size from 30 bytes to 4 MiB.
 */
#include "report/screenshot.h"

#include <optional>

#include "crypto/base64.h"

namespace orvella {
namespace {

constexpr std::string_view kImagePrefix = "data:image/webp;base64,";
constexpr std::size_t kMaxImageBytes = 4 << 20;
constexpr std::size_t kHeaderBytes = 30;
constexpr std::uint32_t kMaxSide = 0x3FFF;

std::uint32_t little_endian(std::string_view header, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  while (size-- > 0) value = value << 8 | static_cast<unsigned char>(header[at + size]);
  return value;
}

// The sides as each of the three kinds of first chunk stores them.
std::optional<ImageMeta> read_sides(std::string_view header) {
  const std::string_view chunk = header.substr(12, 4);
  if (chunk == "VP8 " && header.substr(23, 3) == "\x9D\x01\x2A") {
    return ImageMeta{little_endian(header, 26, 2) & kMaxSide,
                     little_endian(header, 28, 2) & kMaxSide};
  }
  if (chunk == "VP8L" && header[20] == '\x2F') {
    // Two 14-bit fields, each one less than the side: 0x7FFE gives a width of 16383 and a height
    // of 2.
    const std::uint32_t packed = little_endian(header, 21, 4);
    return ImageMeta{(packed & kMaxSide) + 1, (packed >> 14 & kMaxSide) + 1};
  }
  if (chunk == "VP8X")
    return ImageMeta{little_endian(header, 24, 3) + 1, little_endian(header, 27, 3) + 1};
  return std::nullopt;
}

}  // namespace

Result<ImageMeta> decode_report_image(std::string_view data_url) {
  const auto mismatch = fail("사진 형식이 다릅니다");
  if (!data_url.starts_with(kImagePrefix)) return mismatch;
  const std::string_view payload = data_url.substr(kImagePrefix.size());
  const auto size = base64_decoded_size(payload);
  if (!size || *size < kHeaderBytes) return mismatch;
  if (*size > kMaxImageBytes)
    return fail("사진 용량이 너무 커서 첨부할 수 없습니다. 화면 하나만 캡처해 주세요.");

  const std::string header = base64_decode(payload.substr(0, kHeaderBytes / 3 * 4)).value();
  // The size field leaves out the first 8 bytes, so a 30-byte file must say 22.
  if (header.substr(0, 4) != "RIFF" || header.substr(8, 4) != "WEBP" ||
      little_endian(header, 4, 4) != *size - 8) {
    return mismatch;
  }
  // Lossy sides can be 0, and the 24-bit VP8X sides can exceed 16383.
  auto meta = read_sides(header);
  if (!meta || meta->w == 0 || meta->w > kMaxSide || meta->h == 0 || meta->h > kMaxSide)
    return mismatch;
  meta->bytes = *size;
  return *meta;
}

}  // namespace orvella
