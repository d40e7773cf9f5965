// Turns a panic inside a call to the audio system into that call's error.
#pragma once

#include <string_view>
#include <type_traits>

#include "base/panic.h"
#include "config/log.h"

namespace orvella {

template <class Call>
std::invoke_result_t<Call> guard_audio_call(std::string_view label, Call call) {
  auto outcome = catch_panic(call);
  if (outcome) return std::move(*outcome);
  const std::string text = fmt::format("오디오 장치 오류: {}", outcome.error());
  log_and_print("F15", "{}: {}", label, text);
  return fail(text);
}

}  // namespace orvella
