// Builds, before anything leaves the computer, exactly what a problem report would upload.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json_fwd.h"
#include "base/result.h"

namespace orvella {

struct ImageIn {
  std::string data;
  bool shrunk = false;
};

struct WindowsVersion {
  std::uint32_t major, minor, build;
};

// What a report says besides the user's own words.
struct ReportSources {
  std::function<std::optional<WindowsVersion>()> windows;
  std::function<std::string()> input_device;
  std::function<std::string()> log;
  std::function<std::string()> diag;
};

std::optional<WindowsVersion> read_windows_version();

// Both generations, oldest first. The user's profile folder, which holds the account's name, is
// replaced by a word for it, as the consent text promises.
std::string read_log_files(const Path& folder, std::string_view profile_folder);

struct BuiltReport {
  std::string body;     // For /api/log, byte for byte.
  std::string message;  // To check later that the user still has the same text.
  std::vector<std::string> images;
};

// Fills `preview` with the record for the consent panel.
Result<BuiltReport> build_report_preview(const ReportSources& sources, std::string message,
                                         std::vector<ImageIn> images, Json& preview);

// "[12, 345]", for log lines.
std::string length_list_text(const std::vector<std::uint64_t>& lengths);

}  // namespace orvella
