#include "http/url.h"

#include <algorithm>

#include "base/text.h"

namespace orvella {

Result<HttpsUrl> parse_https_url(std::string_view text) {
  constexpr std::string_view kScheme = "https://";
  if (!eq_ignore_ascii_case(text.substr(0, kScheme.size()), kScheme)) {
    return fail("the address is not https");
  }
  text.remove_prefix(kScheme.size());
  text = text.substr(0, text.find('#'));
  const std::string_view authority = text.substr(0, text.find_first_of("/?"));
  const std::string_view target = text.substr(authority.size());
  const std::string_view host = authority.substr(0, authority.find(':'));
  const auto port = host == authority ? 443 : parse_u32(authority.substr(host.size() + 1));

  const auto in_host = [](char c) { return is_ascii_alphanumeric(c) || c == '.' || c == '-'; };
  const auto in_target = [](unsigned char c) { return c >= ' ' && c != 0x7F; };
  if (host.empty() || !std::ranges::all_of(host, in_host) || !port || *port == 0 || *port > 65535 ||
      !std::ranges::all_of(target, in_target)) {
    return fail("the address is malformed");
  }
  return HttpsUrl{to_ascii_lower(host), static_cast<std::uint16_t>(*port),
                  fmt::format("{}{}", target.starts_with('/') ? "" : "/", target)};
}

Result<HttpsUrl> resolve_location(const HttpsUrl& base, std::string_view location) {
  if (location.starts_with("//")) return parse_https_url(fmt::format("https:{}", location));
  if (location.find(':') < location.find_first_of("/?#")) return parse_https_url(location);

  std::string_view kept = std::string_view(base.target).substr(0, base.target.find('?'));
  if (!location.starts_with('?')) kept = kept.substr(0, kept.rfind('/') + 1);
  if (location.starts_with('/')) kept = "";
  return parse_https_url(fmt::format("https://{}:{}{}{}", base.host, base.port, kept, location));
}

}  // namespace orvella
