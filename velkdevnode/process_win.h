// This process's streams and end, and child processes.
#pragma once

#include "velkdevnode/system.h"

namespace velkdevnode {

// Prints X99 and ends the process.
[[noreturn]] void report_panic(std::source_location where = std::source_location::current());
[[noreturn]] void terminate_self(ExitCode code);

// A stream that the process does not have swallows the line.
[[nodiscard]] bool write_std_stream(Stream stream, std::string_view line);

tl::expected<std::shared_ptr<Child>, OsError> start_own_program(
    const std::vector<std::string>& args);

// Runs a program of the Windows system folder to its end and discards its output.
tl::expected<ExitCode, OsError> run_system_program(std::string_view name,
                                                   const std::vector<std::string>& args);

}  // namespace velkdevnode
