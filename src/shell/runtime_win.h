// Starting the WebView2 runtime.
#pragma once

#include "base/files.h"
#include "base/result.h"
#include "shell/webview2_win.h"

namespace orvella::shell {

// `done` is called through the message loop, unless this fails.
Result<> create_webview_environment(
    const Path& profile, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done);

}  // namespace orvella::shell
