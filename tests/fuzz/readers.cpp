// The libFuzzer target over everything that reads outside bytes. FUZZ_READER names the reader to
// feed; its first inputs are in the folder of that name in seeds/.
#include <cstdlib>
#include <map>
#include <source_location>

#include "base/json.h"
#include "base/text.h"
#include "config/config_file.h"
#include "config/config_json.h"
#include "diag/event_log.h"
#include "hotkey/accelerator.h"
#include "http/url.h"
#include "report/replies.h"
#include "report/screenshot.h"
#include "shell/bridge.h"
#include "shell/testing.h"
#include "update/feed.h"
#include "update/signature.h"
#include "update/version.h"
#include "velkdevnode/inf.h"

namespace orvella {
namespace {

// The default argument is evaluated at the call, so the printed line is that of the broken rule
// and not of this function. The abort is what makes libFuzzer keep the input as a crash.
void require(bool holds, std::source_location where = std::source_location::current()) {
  if (holds) return;
  fmt::print(stderr, "{}:{}: this input breaks the rule\n", where.file_name(), where.line());
  std::abort();
}

bool has_any_of(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != text.npos;
}

// So that inputs can be changed underneath their encoding.
std::string to_base64(std::string_view bytes) {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::string_view group = bytes.substr(at, 3);
    std::uint32_t bits = 0;
    // The first byte goes to the top of 24 bits. "M" (0x4D) gives 0x4D0000, whose upper two groups
    // of six bits are 19 and 16, so the result is "TQ==". Without the cast, a byte above 0x7F
    // would be negative and set the higher bits as well.
    for (std::size_t i = 0; i < group.size(); ++i) bits |= std::uint8_t(group[i]) << (16 - 8 * i);
    for (std::size_t i = 0; i < 4; ++i)
      text += i <= group.size() ? kAlphabet[bits >> (18 - 6 * i) & 63] : '=';
  }
  return text;
}

// Bytes may be refused, but what is accepted must be in range and come back equal after being
// written and read again.
void settings(std::string_view bytes) {
  const auto read = parse_config_bytes(bytes);
  if (!read) return;
  require(read->config.volume >= 0 && read->config.volume <= kMaxVolume);
  const auto again = parse_config_bytes(pretty_json_text(serialize_config(read->config)));
  require(again && again->config == read->config);
}

void bridge(std::string_view bytes) {
  const auto window = std::make_shared<shell::FakeWindow>(shell::WindowOptions{"main"});
  shell::CommandTable commands;
  // One parameter of each kind, a flag, a fraction, a whole number and a list, so that inputs
  // reach the conversion of each.
  commands.add(
      "take", {"on", "level", "count", "names"},
      [](bool, float level, std::uint64_t, const std::vector<std::string>&) { return level; });
  shell::receive_page_message(std::make_shared<shell::FakeApp>(), {.granted_windows = {"main"}},
                              commands, window, shell::kPageRoot, bytes);

  // A page waits for exactly one reply to each call.
  const auto id = string_member(parse_json(bytes).value_or(Json()), "id");
  // A message that isn't JSON, or whose id isn't a string, counts as having no id and must get no
  // reply.
  const auto replies = window->posted.load();
  require(replies.size() == (id ? 1 : 0));
  if (id) require(string_member(parse_json(replies[0]).value(), "id") == id);
}

void accelerator(std::string_view bytes) {
  const auto key = parse_accelerator(bytes);
  if (!key) return;
  // A key alone is not enough: at least one modifier has to go with it.
  require(key->vk > 0 && key->vk < 255 && (key->ctrl || key->alt || key->shift || key->win));
}

void feed(std::string_view bytes) {
  constexpr char kRunning[] = "1.2.3-beta.4";
  // An error and a feed that offers nothing both become an empty optional, and neither breaks a
  // rule.
  const auto release = read_feed(bytes, kRunning).value_or(std::nullopt);
  if (!release) return;
  // Whatever is offered must be newer than the running version, so no feed can lead to a downgrade
  // or to the same version again.
  require(compare_versions(kRunning, release->version) == std::strong_ordering::less);
  require(!version_is_newer(release->version, release->version));
}

// The seed is this key's signature of "the package".
void signature(std::string_view bytes) {
  const std::string key =
      to_base64("untrusted comment: c\nRWQ3jJ5kpLEglzznlpLwfSlWETOhTUfblxeYMZpQroZA7433ennBAa9S\n");
  // No input may pass for another package. The bytes go in twice: as they are, to try the
  // decoding, and encoded, to get past it to the signature itself.
  require(!verify_package("not the package", bytes, key));
  require(!verify_package("not the package", to_base64(bytes), key));
  // Only the signed package gets as far as the trusted comment.
  if (verify_package("the package", to_base64(bytes), key))
    require(contains(bytes, "\ntrusted comment: release"));
}

void url(std::string_view bytes) {
  // The base has its own port, path and query, so a relative location that wrongly keeps or loses
  // one of them shows up.
  const HttpsUrl base{"example.org", 8443, "/a/b?c"};
  for (const auto& read : {parse_https_url(bytes), resolve_location(base, bytes)}) {
    if (!read) continue;
    // A line break in the target would end the request line early. The characters barred from the
    // host would let it be read as user information or a path.
    require(!has_any_of(read->target, "\r\n") && !has_any_of(read->host, "@/\\"));
    // Putting the parts together and reading them again must give the same address.
    require(parse_https_url(fmt::format("https://{}:{}{}", read->host, read->port, read->target)) ==
            read);
  }
}

void reply(std::string_view bytes) {
  require(!reply_ok_check(200, bytes) || contains(bytes, "true"));
  const LogReply read = parse_log_reply(bytes);
  const std::string passed_on =
      read.id.value_or("") + read.upload.value_or("") + send_fail_line("", bytes);
  // Nothing taken from a reply may hold a character that ends a line or a quoted string where it
  // is passed on.
  require(!has_any_of(passed_on, "\r\n\"\\"));
  require(!send_fail_user_text(429, bytes).empty());
}

void webp(std::string_view bytes) {
  const std::string prefix = "data:image/webp;base64,";
  (void)decode_report_image(prefix + std::string(bytes));
  // Encoded here, every input gets past the base64 step, and the size given must be the number of
  // bytes that went in.
  const auto image = decode_report_image(prefix + to_base64(bytes));
  if (image) require(image->bytes == bytes.size() && image->w > 0 && image->h > 0);
}

void event(std::string_view bytes) {
  const auto read = parse_service_event(bytes);
  if (read && read->service) require(is_valid_utf8(*read->service));
}

void inf(std::string_view bytes) {
  (void)velkdevnode::mentions_our_hardware_id(bytes);
  // The length is given because the set includes the zero character, at which a plain literal
  // would end. A catalog name with one of these could point outside its folder.
  require(!has_any_of(velkdevnode::read_catalog_name(bytes).value_or(""), {"/\\:\0", 4}));
}

auto chosen_reader() {
  const std::map<std::string_view, void (*)(std::string_view)> readers = {
      {"accelerator", accelerator},
      {"bridge", bridge},
      {"event", event},
      {"feed", feed},
      {"inf", inf},
      {"reply", reply},
      {"settings", settings},
      {"signature", signature},
      {"url", url},
      {"webp", webp}};
  const char* name = std::getenv("FUZZ_READER");
  if (name && readers.contains(name)) return readers.at(name);
  fmt::print(stderr, "set FUZZ_READER to the name of a folder in tests/fuzz/seeds\n");
  // Leaves without running exit handlers, as there is nothing to fuzz.
  std::_Exit(2);
}

}  // namespace
}  // namespace orvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the environment is read and the map built for the first input only.
  static const auto read = orvella::chosen_reader();
  read({reinterpret_cast<const char*>(data), size});
  return 0;
}
