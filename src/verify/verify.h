// The offline self-test of the sound processing, which --verify runs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "verify/checks.h"

namespace orvella {

// Gets one line of the report, without its line feed.
using PrintLine = std::function<void(std::string_view)>;

// Runs every check, then prints the report. Returns the number of checks that failed.
std::uint64_t run_verify(const PrintLine& print);

// The second half of run_verify.
std::uint64_t report_checks(std::span<const verify::VerifyCheck> checks, const PrintLine& print);

}  // namespace orvella
