// Why a capture stream would not open, or stopped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "capture/capture.h"

namespace orvella {

enum class DropKind : std::uint8_t {
  NotListed,
  Invalidated,
  InUse,
  ServiceNotRunning,
  UnsupportedFormat,
  NoSound,
  Other,
};

struct Drop {
  DropKind kind;
  std::string text;

  // The kind's word and the text, on one line, for the log.
  [[nodiscard]] std::string describe() const;
};

Drop classify_capture_error(const CaptureError& error);

// For a stream that could not be built.
Drop classify_stream_error(const CaptureError& error,
                           const std::optional<StreamFormat>& device_format,
                           std::uint32_t opened_rate);

}  // namespace orvella
