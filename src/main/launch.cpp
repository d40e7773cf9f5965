#include "main/launch.h"

#include <fmt/core.h>

#include <algorithm>

#include "overlay/methods.h"

namespace orvella {
namespace {

std::optional<std::string> describe_overlay_switch(std::string_view value) {
  if (value.size() == 1 && value >= "1" && value <= "7") {
    const OverlayMethod& method = choose_overlay_method(value);
    return fmt::format("자기진단은 안 돈다 · 표시 창을 {} {} 로 만든다", method.symbol,
                       method.description);
  }
  if (value == "probe") return "자기진단이 돈다(①②③④⑤⑦)";
  if (value == "probe-visual") return "자기진단이 돈다(⑥ 하나 · 별도 실행)";
  return std::nullopt;
}

HostingMode hosting_on(const std::string& reason) {
  return {true, fmt::format("WebView2 호스팅 모드 = Window-to-Visual(요청함 · 기본은 끔인데 {} — "
                            "환경변수만 설정 · 실제로 그 모드로 떴는지는 알 수 없다)",
                            reason)};
}

HostingMode hosting_off(const std::string& reason) {
  return {false, fmt::format("WebView2 호스팅 모드 = 끔(기본 · {} · 켜려면 {}={} · {} 를 지웠다)",
                             reason, kHostingVariable, "on", kForcedHostingVariable)};
}

}  // namespace

bool has_argument(Arguments arguments, std::string_view wanted) {
  return std::ranges::find(arguments, wanted) != arguments.end();
}

std::optional<std::string> test_hook_value(Arguments arguments) {
  constexpr std::string_view kJoined = "--test-cmd=";
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    if (*argument == "--test-cmd") {
      if (++argument == arguments.end() || argument->empty()) return std::nullopt;
      return *argument;
    }
    if (argument->starts_with(kJoined) && argument->size() > kJoined.size()) {
      return argument->substr(kJoined.size());
    }
  }
  return std::nullopt;
}

OverlaySwitch judge_overlay_switch(std::string_view value) {
  const auto description = describe_overlay_switch(value);
  return {description.has_value(),
          fmt::format("{}={} — {} · 로그 수준 = {}", kOverlayVariable, value,
                      description.value_or(
                          "⛔모르는 값이다 — 아무것도 안 바뀐다(자기진단도 안 돈다 · 평소 방식 ⑤)"),
                      description ? "Trace" : "Warn")};
}

HostingMode judge_hosting_mode(std::string_view hosting, std::string_view overlay) {
  if (hosting == "off") return hosting_off(fmt::format("{}=off · 기본과 같다", kHostingVariable));
  if (overlay == "probe") {
    return hosting_off(fmt::format("{}=probe 는 기준선을 봐야 한다", kOverlayVariable));
  }
  if (hosting == "on") return hosting_on(fmt::format("{}={} 으로 켰다", kHostingVariable, "on"));
  if (overlay == "probe-visual") {
    return hosting_on(fmt::format("{}=probe-visual 이라 켰다", kOverlayVariable));
  }
  return hosting_off("UIAccess 에서 앱 화면이 흰 창이 됐다 0x8007139F · 2026-09-08 실기");
}

}  // namespace orvella
