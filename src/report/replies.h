// What the report service answers. Its words reach the log only when they are short and plain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace orvella {

inline constexpr char kSendFailed[] = "보내지 못했습니다. 잠시 뒤 다시 보내 주세요.";

// The error is for the log.
Result<> reply_ok_check(int status, std::string_view reply);

struct LogReply {
  std::optional<std::uint64_t> no;  // The receipt number.
  // Together, the ticket for sending the screenshots.
  std::optional<std::string> id;
  std::optional<std::string> upload;

  bool operator==(const LogReply&) const = default;
};

LogReply parse_log_reply(std::string_view reply);

std::string send_fail_line(std::string refusal, std::string_view reply);
std::string send_fail_user_text(int status, std::string_view reply);

}  // namespace orvella
