/*
 * Turns the results of the self-test into a report that goes to the caller line by line.
 * run_verify gets them from run_checks with a default Harness, while report_checks accepts any
 * finished results. The count of failures rests on the `passed` flags alone.
 */
#include "verify/verify.h"

#include <fmt/core.h>

#include <algorithm>

#include "base/text.h"

namespace orvella {
namespace {

// `stroke` is text, not a char, because a box-drawing character takes several bytes in UTF-8.
void print_banner(const PrintLine& print, std::string_view stroke, std::string_view text) {
  std::string rule;
  for (int i = 0; i < 62; ++i) rule += stroke;
  print("");
  print(rule);
  print(text);
  print(rule);
}

// fmt writes "nan", with a sign.
std::string spell_nan(std::string text) {
  // The signed forms go first: replacing "nan" first would turn "-nan" into "-NaN" and leave the
  // sign.
  for (const auto form : {"-nan", "+nan", "nan"}) text = replace_all(text, form, "NaN");
  return text;
}

void print_check(const PrintLine& print, const verify::VerifyCheck& check) {
  print(fmt::format("[{}] {}", check.passed ? "통과" : "실패", check.name));
  const std::string detail = spell_nan(check.detail);
  for (const std::string_view line : split(detail, '\n')) print(fmt::format("       {}", line));
  if (!check.passed) print(fmt::format("       ⛔ {}", check.reason));
}

}  // namespace

std::uint64_t run_verify(const PrintLine& print) {
  return report_checks(verify::run_checks({}), print);
}

std::uint64_t report_checks(std::span<const verify::VerifyCheck> checks, const PrintLine& print) {
  print_banner(print, "═", "  실사용 검증 — ①경계 조건 · ③소리 자동 채점");
  print("");
  for (const auto& check : checks) print_check(print, check);

  const std::uint64_t failed = std::ranges::count(checks, false, &verify::VerifyCheck::passed);
  print_banner(
      print, "─",
      fmt::format("  {}건 중 {}건 통과, {}건 실패", checks.size(), checks.size() - failed, failed));
  // Numbers cannot tell whether it sounds good, so a full pass ends with a reminder to listen.
  if (failed == 0) {
    print("");
    print("⚠ 여기까지는 «수치»다. 소리가 좋은지는 사람이 들어야 안다(4층 ④ 청취 게이트).");
    print("");
  }
  return failed;
}

}  // namespace orvella
