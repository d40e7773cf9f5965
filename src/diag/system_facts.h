// From what Windows says about the computer to what a report may show of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diag/facts.h"

namespace orvella {

struct WindowsVersionValues {
  std::optional<std::string> build;
  std::optional<std::string> edition;
  std::optional<std::string> feature_version;
  std::optional<std::uint32_t> revision;
};

Seen<std::string> windows_line(const WindowsVersionValues& values);

// Nothing when no Program Files folder is known.
std::optional<bool> is_in_program_files(std::string_view program,
                                        std::span<const std::string> folders);

// Each name once, with the version of the first driver that is described by it.
std::vector<GraphicsAdapter> pair_graphics(std::span<const std::string> names,
                                           std::span<const GraphicsAdapter> drivers);

std::optional<std::string> processor_arch_text(std::string_view stored);

// The last lines of the installer's log. Only a date, a time and plain words get through, so that
// no path, and with it no account name, reaches a report.
std::vector<std::string> install_log_tail(std::string_view bytes);

// Drops the remnants of models that are gone altogether, and puts the connected devices first.
void arrange_endpoints(std::vector<DiagEndpoint>& endpoints);

}  // namespace orvella
