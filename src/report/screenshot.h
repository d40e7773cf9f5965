// Checks a screenshot, which the page sends as a WebP data URL, without decoding the picture.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"

namespace orvella {

struct ImageMeta {
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  std::uint64_t bytes = 0;  // Of the WebP file.

  bool operator==(const ImageMeta&) const = default;
};

Result<ImageMeta> decode_report_image(std::string_view data_url);

}  // namespace orvella
