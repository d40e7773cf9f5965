// The sections of the diagnostics text.
#pragma once

#include <fmt/core.h>

#include <string>

#include "diag/diag_report.h"

namespace orvella::diag_text {

inline constexpr std::string_view kDot = " · ";

// Builds the report as lines. The section functions append to the Writer they are given, so the
// order of the calls is the order in the text.
class Writer {
 public:
  template <class... Args>
  void line(fmt::format_string<Args...> text, Args&&... args) {
    // Ends each call with one line break; callers put their own indent into the format text.
    text_ += fmt::format(text, std::forward<Args>(args)...) + '\n';
  }

  // Valid as long as the Writer, and changed by further calls to line.
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
};

void write_inputs(Writer& out, const DiagReport& report);
void write_driver(Writer& out, const DiagReport& report);
void write_services(Writer& out, const DiagReport& report);
void write_computer(Writer& out, const DiagReport& report);
void write_app(Writer& out, const DiagReport& report);
void write_install_log(Writer& out, const DiagReport& report);

// Stands for an endpoint id, which a report never shows.
std::string id_fingerprint(std::string_view id, std::uint64_t salt);

std::string devnode_tool_text(const DevnodeToolRun& run);

}  // namespace orvella::diag_text
