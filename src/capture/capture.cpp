#include "capture/capture.h"

namespace orvella {

std::string CaptureError::text() const {
  switch (kind) {
    case Kind::DeviceNotAvailable:
      return "The requested device is no longer available. For example, it has been unplugged.";
    case Kind::ConfigNotSupported:
      return "The requested stream configuration is not supported by the device.";
    case Kind::InvalidArgument:
      return "The requested device does not support this capability (invalid argument)";
    case Kind::StreamIdOverflow:
      return "Adding a new stream ID would cause an overflow";
    case Kind::BackendSpecific:
      break;
  }
  return "A backend-specific error has occurred: " + description;
}

}  // namespace orvella
