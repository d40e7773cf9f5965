// What the tool tells its caller: status lines of plain ASCII, and an exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace velkdevnode {

using ExitCode = uint32_t;
inline constexpr ExitCode kSuccess = 0;
inline constexpr ExitCode kFailure = 1;
inline constexpr ExitCode kUsageError = 2;
inline constexpr ExitCode kInternalFailure = 101;
inline constexpr ExitCode kTimedOut = 1460;
inline constexpr ExitCode kRestartRequired = 3010;
inline constexpr ExitCode kFailedAndRestartRequired = 3017;

using ErrorCode = uint32_t;              // An HRESULT.
using OsError = std::optional<int32_t>;  // A Windows error number, if the failure has one.

enum class Stream { kOut, kError };

class Console {
 public:
  virtual ~Console() = default;

  void print_line(std::string_view message);
  void print_error_line(std::string_view message);

  // For a line of the worker, which already has the prefix.
  void print_relayed_line(Stream stream, std::string_view text);

 private:
  // Writes one whole line. Called from several threads.
  virtual void write(Stream stream, std::string_view line) = 0;
};

std::string format_tool_line(std::string_view message);

// Escapes all but tab and printable ASCII. Bytes that are not UTF-8 count as U+FFFD.
std::string sanitize_output_line(std::string_view text);

ErrorCode error_code_from_last_error(uint32_t last_error);
std::string format_error_code(ErrorCode code);
std::string os_error_text(OsError error);
std::string internal_failure_message(const std::source_location& where);

}  // namespace velkdevnode
