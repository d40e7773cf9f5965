// The WebView2 runtime that is installed. Only the Windows build can ask.
#pragma once

#include <string>

#include "base/result.h"

namespace orvella::shell {

Result<std::string> webview_runtime_version();

}  // namespace orvella::shell
