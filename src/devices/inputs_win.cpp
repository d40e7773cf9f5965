/*
 * Reads the capture endpoints, puts a prefix before a failure's text, and passes a successful list
 * through select_inputs.
 */
#include "devices/inputs.h"

namespace orvella {

Result<std::vector<CaptureEndpoint>> enumerate_capture_endpoints() {
  return read_capture_endpoints().map_error(
      [](const std::string& error) { return "장치 목록 읽기 실패: " + error; });
}

Result<SelectableInputs> list_selectable_inputs() {
  return enumerate_capture_endpoints().map(select_inputs);
}

}  // namespace orvella
