// The microphones and their driver. Ids appear only as fingerprints, and the name of a device that
// is not connected (it may be a person's phone) only when its model is in use anyway.
#include <algorithm>
#include <bit>
#include <set>

#include "base/text.h"
#include "devices/names.h"
#include "diag/sections.h"

namespace orvella::diag_text {
namespace {

constexpr std::size_t kMaxListed = 12;
// Indexed together with EndpointFacts::defaults, so the order must stay that of kRoles.
constexpr std::array kRoleLabels{"일반", "멀티미디어", "통신"};

// SipHash-1-3 under the zero key. It tells ids apart; the salt is what hides them.
std::uint64_t sip_hash(std::string_view bytes) {
  std::uint64_t v0 = 0x736F6D6570736575, v1 = 0x646F72616E646F6D;
  std::uint64_t v2 = 0x6C7967656E657261, v3 = 0x7465646279746573;
  const auto round = [&] {
    v0 += v1, v1 = std::rotl(v1, 13) ^ v0, v0 = std::rotl(v0, 32);
    v2 += v3, v3 = std::rotl(v3, 16) ^ v2;
    v0 += v3, v3 = std::rotl(v3, 21) ^ v0;
    v2 += v1, v1 = std::rotl(v1, 17) ^ v2, v2 = std::rotl(v2, 32);
  };
  // Runs up to and including the size, so a last word always carries the length, even when nothing
  // is left over: 16 bytes give words at 0, 8 and 16.
  for (std::size_t at = 0; at <= bytes.size(); at += 8) {
    const std::string_view chunk = bytes.substr(at, 8);
    // Only the last chunk is shorter than 8 bytes. The shift keeps the low 8 bits of the length,
    // in the top byte that a short chunk leaves free.
    std::uint64_t word = chunk.size() < 8 ? std::uint64_t{bytes.size()} << 56 : 0;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      // Bytes go in lowest first. Without the unsigned cast a byte above 0x7F could be
      // sign-extended and fill the bits above it.
      word |= std::uint64_t{static_cast<unsigned char>(chunk[i])} << 8 * i;
    }
    v3 ^= word;
    round();
    v0 ^= word;
  }
  v2 ^= 0xFF;
  for (int i = 0; i < 3; ++i) round();
  return v0 ^ v1 ^ v2 ^ v3;
}

std::string_view state_text(EndpointState state) {
  switch (state) {
    case EndpointState::Active:
      return "연결됨";
    case EndpointState::Disabled:
      return "사용 안 함";
    case EndpointState::NotPresent:
      return "없음";
    case EndpointState::Unplugged:
      return "연결 해제";
  }
  return "상태 모름";
}

std::string fingerprint_text(const DiagEndpoint& device, std::uint64_t salt) {
  const std::string print = id_fingerprint(device.id, salt);
  if (device.state == EndpointState::Active) return fmt::format("지문 {}", print);
  return fmt::format("지문 {}({})", print, state_text(device.state));
}

std::string fingerprint_by_id(const std::string& id, const std::vector<DiagEndpoint>& devices,
                              std::uint64_t salt) {
  const auto device = std::ranges::find(devices, id, &DiagEndpoint::id);
  if (device != devices.end()) return fingerprint_text(*device, salt);
  return fmt::format("지문 {}(목록에 없음)", id_fingerprint(id, salt));
}

std::string fingerprint_by_name(const std::string& name, std::vector<DiagEndpoint> devices,
                                std::uint64_t salt) {
  std::erase_if(devices, [&](const DiagEndpoint& device) { return device.name != name; });
  if (devices.empty()) return "지문 모름(목록에 같은 이름 없음)";
  if (devices.size() == 1) return fingerprint_text(devices.front(), salt);
  // A name does not single out a device when several share it, so every match is given with its
  // state, and the number of matches follows.
  std::vector<std::string> matches;
  for (const DiagEndpoint& device : devices) {
    matches.push_back(
        fmt::format("{}({})", id_fingerprint(device.id, salt), state_text(device.state)));
  }
  return fmt::format("지문 {} — 같은 이름 {}개", join(matches, kDot), matches.size());
}

std::string device_text(const DiagReport& report, const std::string& name, const std::string& id,
                        std::string_view when_unnamed) {
  std::string text = is_blank(name) ? std::string(when_unnamed) : clip_one_line(name, 120);
  if (!report.endpoint_facts || (is_blank(name) && is_blank(id))) return text;
  const auto& devices = report.endpoint_facts->endpoints;
  // The id decides when there is one; the name is only a fallback, as it may fit several devices.
  return fmt::format("{} · {}", text,
                     is_blank(id) ? fingerprint_by_name(name, devices, report.salt)
                                  : fingerprint_by_id(id, devices, report.salt));
}

void write_defaults(Writer& out, const EndpointFacts& facts, std::uint64_t salt) {
  std::vector<std::string> names, prints;
  for (std::size_t role = 0; role < kRoleLabels.size(); ++role) {
    const auto& holder = facts.defaults[role];
    names.push_back(fmt::format("{} = {}", kRoleLabels[role],
                                holder ? clip_one_line(holder->name, 120) : "없음"));
    prints.push_back(fmt::format("{} {}", kRoleLabels[role],
                                 holder ? id_fingerprint(holder->id, salt) : "없음"));
  }
  out.line("  기본 입력 장치 : {}", join(names, kDot));
  out.line("  기본 입력 장치 ID 지문 : {}", join(prints, kDot));
}

void write_device_list(Writer& out, const EndpointFacts& facts, const std::string& chosen,
                       std::uint64_t salt) {
  // Keys of the models whose names may be shown: those connected, those holding a default role and
  // the chosen one. A disconnected device is named when its key is among them, and otherwise
  // appears with state and fingerprint only.
  std::set<std::string> models_in_use;
  for (const DiagEndpoint& device : facts.endpoints) {
    if (device.state == EndpointState::Active) models_in_use.insert(device_model_key(device.name));
  }
  for (const auto& holder : facts.defaults) {
    if (holder) models_in_use.insert(device_model_key(holder->name));
  }
  // A blank choice means automatic selection and must not add the key of an empty name.
  if (!is_blank(chosen)) models_in_use.insert(device_model_key(chosen));

  const std::size_t count = facts.endpoints.size();
  out.line(
      "  입력 장치 목록({}개 · 연결 해제·사용 안 함 포함 · ID 는 이 신고 안에서만 맞춰 보는 지문 · "
      "연결 안 된 다른 장치 이름은 생략) :",
      count);
  // first() must not be asked for more than the span holds, hence the min. With 15 devices, 12 are
  // listed and the last line says 3 more.
  for (const DiagEndpoint& device : std::span(facts.endpoints).first(std::min(count, kMaxListed))) {
    const bool named = models_in_use.contains(device_model_key(device.name));
    out.line("    {} · {} · 지문 {}", named ? clip_one_line(device.name, 120) : "(이름 생략)",
             state_text(device.state), id_fingerprint(device.id, salt));
  }
  if (count > kMaxListed) out.line("    … 외 {}개", count - kMaxListed);
}

// Short and plain, with a slash only inside a date, so that it cannot be a path.
bool is_readable_message(std::string_view message) {
  if (message.empty() || message.size() > 60) return false;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    // A slash needs a digit on both sides, and the bounds checks come first so that neither
    // neighbour is read outside the text. 5/17 passes, a/b does not.
    const bool in_date = c == '/' && i > 0 && i + 1 < message.size() &&
                         is_ascii_digit(message[i - 1]) && is_ascii_digit(message[i + 1]);
    if (!is_ascii_alphanumeric(c) && !in_date && !contains(" .:-_(),", {&c, 1})) return false;
  }
  return true;
}

// Nothing for a line that is not one of the tool's status lines.
std::optional<std::string> shown_tool_line(std::string_view line) {
  constexpr std::string_view kPrefix = "velkdevnode ";
  if (!line.starts_with(kPrefix)) return std::nullopt;
  line.remove_prefix(kPrefix.size());
  // Expects a capital, two digits and a colon. The length test must come first, as it makes the
  // four indexes valid.
  if (line.size() < 4 || line[0] < 'A' || line[0] > 'Z' || !is_ascii_digit(line[1]) ||
      !is_ascii_digit(line[2]) || line[3] != ':') {
    return std::nullopt;
  }
  const std::string_view message = trim(line.substr(4));
  // A status line with unfit text leaves a placeholder, so the report shows that there was one
  // without repeating it.
  if (!is_readable_message(message)) return "(읽을 수 없는 줄)";
  // L lines show the message alone, others keep their code: "L01: ready" gives "ready", "E05:
  // failed" gives "E05 failed".
  return line[0] == 'L' ? std::string(message) : fmt::format("{} {}", line.substr(0, 3), message);
}

// Negative codes are shown as their 32-bit pattern, so -1 becomes 0xFFFFFFFF; others stay decimal.
std::string exit_code_text(std::int32_t code) {
  return code < 0 ? fmt::format("0x{:08X}", static_cast<std::uint32_t>(code))
                  : std::to_string(code);
}

std::string driver_service_text(const SystemDriverFacts& system) {
  return seen_text(system.driver_service, [](std::optional<std::uint32_t> state) {
    return state ? service_state_text(*state) : "없음(등록 안 됨)";
  });
}

}  // namespace

// Hashes the eight salt bytes, lowest first, then the id and an end byte. Prints can therefore be
// compared only between ids hashed with the same salt.
std::string id_fingerprint(std::string_view id, std::uint64_t salt) {
  std::string bytes;
  for (int shift = 0; shift < 64; shift += 8) bytes += static_cast<char>(salt >> shift);
  bytes.append(id) += '\xFF';
  // Keeping 24 bits gives six digits, leading zeros included: 0x2A becomes 00002a. Two ids can
  // share a print, if rarely.
  return fmt::format("{:06x}", sip_hash(bytes) & 0xFFFFFF);
}

std::string devnode_tool_text(const DevnodeToolRun& run) {
  if (!run.exit_code) {
    return run.os_error ? fmt::format("실행 못 함(오류 {})", *run.os_error) : "실행 못 함";
  }
  std::vector<std::string> lines;
  for (const std::string_view line : split(run.output, '\n')) {
    if (auto shown = shown_tool_line(trim(line))) lines.push_back(std::move(*shown));
  }
  // The count is taken before the resize, which would otherwise lose the number left out. The note
  // becomes a thirteenth entry.
  if (const std::size_t count = lines.size(); count > kMaxListed) {
    lines.resize(kMaxListed);
    lines.push_back(fmt::format("… 외 {}줄", count - kMaxListed));
  }
  // Success shows the lines alone. A failure puts the code in front, and without a line to show it
  // is worded as not having run.
  if (*run.exit_code == 0) return lines.empty() ? "읽을 줄 없음" : join(lines, kDot);
  const std::string code = exit_code_text(*run.exit_code);
  if (lines.empty()) return fmt::format("실행 못 함(끝 코드 {})", code);
  return fmt::format("끝 코드 {} · {}", code, join(lines, kDot));
}

void write_inputs(Writer& out, const DiagReport& report) {
  const AppStateReadout& app = report.app;
  out.line("■ 입력 장치");
  out.line("  고른 입력 장치(설정) : {}",
           device_text(report, app.input_device, app.input_device_id, "(자동 선택)"));
  // No id is passed for the device in use, so it is matched by name and may yield several
  // fingerprints.
  out.line("  지금 처리 중인 입력 장치 : {}", device_text(report, app.engine_device, "", "없음"));
  out.line("  처리 : {} · 상태 {} · 끊긴 이유 {}{}", app.running ? "켬" : "꺼짐",
           is_blank(app.engine_status) ? "없음"
                                       : fmt::format("«{}»", clip_one_line(app.engine_status, 80)),
           app.restart_reason.empty() ? "모름" : app.restart_reason,
           app.warming ? " · 주변 소리 익히는 중" : "");
  if (app.input_candidates) {
    out.line("  자동 변경 후보 입력 장치 : {}개", *app.input_candidates);
  } else {
    out.line("  자동 변경 후보 입력 장치 : 아직 못 셈");
  }
  if (const auto& facts = report.endpoint_facts) {
    write_defaults(out, *facts, report.salt);
    write_device_list(out, *facts, app.input_device, report.salt);
  } else {
    out.line("  기본 입력 장치·목록 : {}", not_seen_reason(facts.error()));
  }
  // Empty until something has been written; write_driver reads the same field to tell whether the
  // microphone was opened.
  if (const auto& since = app.since_last_vmic_write_ms) {
    out.line("  ORVELLA 로 마지막에 보낸 뒤 : {} ms", group_thousands(since->count()));
  } else {
    out.line("  ORVELLA 로 보낸 적 : 없음(처리 전)");
  }
  out.line("  ORVELLA 를 쓰는 프로그램 : {}개", app.consumer_count);
}

void write_driver(Writer& out, const DiagReport& report) {
  const AppStateReadout& app = report.app;
  std::string opened = app.since_last_vmic_write_ms ? "됨" : "연 적 없음(처리 전)";
  // An error wins over an earlier write, so the line tells of the failure even when the device
  // worked before.
  if (app.vmic_open_error) opened = fmt::format("실패(오류 {})", *app.vmic_open_error);
  out.line("■ 입력 장치 드라이버");
  out.line("  가상 마이크 열기 : {}", opened);
  out.line("  설치 도구 : {}", seen_text(report.devnode, devnode_tool_text));
  out.line("  드라이버 서비스 : {}", seen_text(report.system, driver_service_text));
}

}  // namespace orvella::diag_text
