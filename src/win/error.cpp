/*
 * Turns Windows error codes into text, with error numbers converted to an HRESULT first so that
 * every path ends in hresult_text.
 */
#include "win/error.h"

#include <fmt/core.h>

#include "base/system_win.h"

namespace orvella::win {

std::string hresult_text(HRESULT result) {
  // Unsigned, so that error 5 prints as 0x80070005.
  const auto code = static_cast<unsigned long>(result);
  const std::string number = fmt::format("0x{:08X}", code);
  const std::string message = system_message(code);
  return message.empty() ? number : fmt::format("{} ({})", message, number);
}

std::string error_text(DWORD code) { return hresult_text(HRESULT_FROM_WIN32(code)); }

std::string last_error_text() { return error_text(GetLastError()); }

}  // namespace orvella::win
