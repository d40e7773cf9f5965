// log.txt: one line a call, from any thread and under any lock. Logging never fails its caller.
#pragma once

#include <fmt/core.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/records.h"

namespace orvella {

inline constexpr char kLogFileName[] = "log.txt";

// The product's folder under APPDATA; nothing when that is not set.
std::optional<Path> log_dir();

// Opens the log in log_dir() and makes every panic a line of it.
void start_log();

// Lines are dropped while there is no file.
void set_log_file(std::optional<Path> path);

void log_line(std::string_view tag, std::string_view text);

// The line goes to standard error as well.
void log_and_print(std::string_view tag, std::string_view text);

template <class... Args>
requires(sizeof...(Args) > 0) void log_line(std::string_view tag, fmt::format_string<Args...> text,
                                            Args&&... args) {
  log_line(tag, fmt::format(text, std::forward<Args>(args)...));
}

template <class... Args>
requires(sizeof...(Args) > 0) void log_and_print(std::string_view tag,
                                                 fmt::format_string<Args...> text, Args&&... args) {
  log_and_print(tag, fmt::format(text, std::forward<Args>(args)...));
}

// The local time as it stands at the start of a line: 2026-03-07 09:05:02.
std::string log_time_stamp();

std::string format_log_line(std::string_view tag, std::string_view text);

// The older generation of a log file: log.1.txt for log.txt.
Path rotated_log_path(const Path& path);

// The RecordSink that brings the window shell's records into the log.
void app_log_sink_log(RecordLevel level, std::string_view message);

// An error followed by its causes, outermost first, as one text.
std::string error_chain_text(std::span<const std::string> chain);

}  // namespace orvella
