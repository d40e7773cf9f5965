// Opening, reusing and closing the framed windows. Each exists at most once.
#pragma once

#include <string>
#include <string_view>

#include "base/clock.h"
#include "shell/app.h"

namespace orvella {

// A framed window other than the main one, and how the log speaks of it.
struct FramedWindow {
  std::string label;
  std::string page;
  shell::LogicalSize inner_size;
  std::string_view tag;
  // Such as "설정 창".
  std::string_view name;
  // The two lines about the build. The error follows the first.
  std::string_view build_failed_line;
  std::string built_line;
  Millis ready_limit = 1500ms;
};

// Builds the window hidden, styles it and shows it once its page has loaded, so that it is never
// seen empty. Not for the main thread. The error is a sentence for the user, not yet logged.
Result<> build_and_show_window(const shell::AppHandle& app, const FramedWindow& framed);

// Neither is for the main thread. Two requests for one window take turns.
Result<> open_settings_task(const shell::AppHandle& app);
Result<> open_guide_task(const shell::AppHandle& app, std::string_view mode);

void show_main_window(const shell::AppHandle& app);

// Asks the window to close, and logs the outcome under its tag and name.
void close_framed_window(shell::App& app, std::string_view label, std::string_view tag,
                         std::string_view name);
void close_settings_window(shell::App& app);
void close_guide_window(shell::App& app);

// "Ok", or "Err: " and the error.
std::string request_outcome_text(const Result<>& outcome);

}  // namespace orvella
