// The self-test's verdicts, and the checks whose measurements fill a file of their own.
#pragma once

#include <string>
#include <vector>

#include "verify/harness.h"

namespace orvella::verify {

struct VerifyCheck {
  std::string name;
  std::string reason;  // what a failure means
  std::string detail;  // the measured numbers; the report indents each of its lines
  bool passed = false;
};

// All of them, in the order of the report.
std::vector<VerifyCheck> run_checks(const Harness& harness);

VerifyCheck check_limiter();
VerifyCheck check_makeup_gain(const Harness& harness);
VerifyCheck check_reference_chain(const Harness& harness);
VerifyCheck check_resampling(const Harness& harness);

}  // namespace orvella::verify
