// Recording from a microphone: shared-mode streams of interleaved 32-bit float samples.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvella {

// How failure texts name this layer.
inline constexpr std::string_view kCaptureLibrary = "WASAPI";

enum class SampleFormat : std::uint8_t { U8, I16, I24, I32, F32 };

// The defaults stand in for a device whose format cannot be read.
struct StreamFormat {
  std::uint32_t rate = 48000;
  std::uint16_t channels = 1;
  std::optional<SampleFormat> sample_format;

  bool operator==(const StreamFormat&) const = default;
};

// A running stream fails only with DeviceNotAvailable or BackendSpecific.
struct CaptureError {
  enum class Kind {
    DeviceNotAvailable,
    ConfigNotSupported,
    InvalidArgument,
    StreamIdOverflow,
    BackendSpecific,
  };

  Kind kind;
  std::string description;  // Of BackendSpecific: Windows' text, with the HRESULT.

  [[nodiscard]] std::string text() const;
};

template <class T = void>
using CaptureResult = tl::expected<T, CaptureError>;

// Both run on the stream's own thread. No data follows an error.
struct StreamCallbacks {
  std::function<void(std::span<const float>)> on_data;
  std::function<void(const CaptureError&)> on_error;
};

// No callback runs once this is destroyed, which must happen on the thread that built it.
class InputStream {
 public:
  virtual ~InputStream() = default;
  virtual CaptureResult<> start() = 0;
};

// Belongs to the thread that found it. A stream may outlive its device.
class InputDevice {
 public:
  virtual ~InputDevice() = default;
  // Nothing when it cannot be read.
  virtual std::optional<StreamFormat> default_format() = 0;
  virtual CaptureResult<std::unique_ptr<InputStream>> build_stream(const StreamFormat& format,
                                                                   StreamCallbacks callbacks) = 0;
};

// The first active device of exactly that name. Null also when Windows cannot list them.
std::unique_ptr<InputDevice> find_input_device_by_name(std::string_view name);

}  // namespace orvella
