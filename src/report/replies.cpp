/*
 * Reads the report server's replies into values and texts for the user or the log. Replies are
 * read through `as_object`, which turns anything but a JSON object into an empty one, so a
 * malformed reply simply lacks its members.
 */
#include "report/replies.h"

#include <algorithm>

#include "base/json.h"
#include "base/text.h"

namespace orvella {
namespace {

Json as_object(std::string_view reply) {
  const auto value = parse_json(reply);
  return value && value->is_object() ? *value : Json::object();
}

// A text that is empty, too long or has a forbidden character is dropped whole, not cut or
// cleaned.
std::optional<std::string> plain_member(const Json& reply, const char* key, std::size_t longest,
                                        bool (*allowed)(char)) {
  auto text = string_member(reply, key);
  if (!text || text->empty() || text->size() > longest || !std::ranges::all_of(*text, allowed))
    return std::nullopt;
  return text;
}

std::optional<std::string> ticket(const Json& reply, const char* key) {
  return plain_member(reply, key, 256,
                      [](char c) { return c > ' ' && c <= '~' && c != '"' && c != '\\'; });
}

std::optional<std::string> reason(std::string_view reply) {
  return plain_member(as_object(reply), "reason", 32,
                      [](char c) { return is_ascii_alphanumeric(c) || c == '_' || c == '-'; });
}

}  // namespace

Result<> reply_ok_check(int status, std::string_view reply) {
  if (status < 200 || status > 299) return fail("서버가 받지 않았습니다(응답 {})", status);
  // A missing member reads as null, so only a JSON true passes; the string "true" does not.
  if (as_object(reply)["ok"] != true)
    return fail("보내지 못했습니다(서버가 받았다고 답하지 않았습니다)");
  return {};
}

LogReply parse_log_reply(std::string_view reply) {
  Json members = as_object(reply);
  LogReply parsed{.id = ticket(members, "id"), .upload = ticket(members, "upload")};
  // A negative number, a fraction or a string leaves `no` empty without spoiling the other
  // members.
  if (const Json& no = members["no"]; no.is_number_unsigned()) parsed.no = no.get<std::uint64_t>();
  return parsed;
}

std::string send_fail_line(std::string refusal, std::string_view reply) {
  const auto why = reason(reply);
  return why ? fmt::format("{} · reason={}", refusal, *why) : refusal;
}

std::string send_fail_user_text(int status, std::string_view reply) {
  // Both are needed: a 429 with another reason, or with none, gets the general text.
  return status == 429 && reason(reply) == "daily"
             ? "오늘 보낼 수 있는 횟수를 넘었습니다. 내일 다시 보내 주세요."
             : kSendFailed;
}

}  // namespace orvella
