// Windows failures as text.
#pragma once

#include <windows.h>

#include <string>

namespace orvella::win {

// "message (0x80070005)", or the number alone when Windows has no message for it.
std::string hresult_text(HRESULT result);

// The same for an error number, as the HRESULT that stands for it.
std::string error_text(DWORD code);

// Call it straight after the failure: clean-up overwrites the last error.
std::string last_error_text();

}  // namespace orvella::win
