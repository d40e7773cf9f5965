/*
 * Turns raw readings from Windows and the installer's log into values fit for a report. Depending
 * on the function, text is trimmed, clipped, filtered by allowed characters or replaced by a
 * placeholder, and an unusable value becomes an empty optional or a not-seen reason. The functions
 * keep no state; besides constant tables they work only on what they are given.
 */
#include "diag/system_facts.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "base/text.h"
#include "devices/names.h"

namespace orvella {
namespace {

constexpr std::pair<std::string_view, std::string_view> kEditions[] = {
    {"Core", "Home"},
    {"CoreN", "Home N"},
    {"CoreSingleLanguage", "Home 단일 언어"},
    {"Professional", "Pro"},
    {"ProfessionalN", "Pro N"},
    {"ProfessionalEducation", "Pro Education"},
    {"ProfessionalWorkstation", "Pro for Workstations"},
    {"EnterpriseS", "Enterprise LTSC"},
    {"IoTEnterprise", "IoT Enterprise"},
};

std::string edition_name(std::string_view id) {
  for (const auto& [known, name] : kEditions) {
    if (id == known) return std::string(name);
  }
  return clip_one_line(id, 40);
}

// Checks the shape, not the calendar: 2024-5-17 passes, and so does 99-99-99.
bool is_digit_triple(std::string_view text, char separator) {
  const auto pieces = split(text, separator);
  return pieces.size() == 3 && std::ranges::all_of(pieces, [](std::string_view piece) {
           return !piece.empty() && piece.size() <= 4 && std::ranges::all_of(piece, is_ascii_digit);
         });
}

bool is_plain_log_line(std::string_view line) {
  const auto pieces = split(line, ' ');
  if (line.size() > 100 || pieces.size() < 3) return false;
  // The 2 stands for the two spaces. In "2024-05-17 10:20:30 Setup done" the message starts at 10
  // + 8 + 2 = 20. The test for three pieces must come first, or the indexes could be invalid.
  const std::string_view message = line.substr(pieces[0].size() + pieces[1].size() + 2);
  // The message may hold no colon and no slash of either kind, so a full path cannot be spelled in
  // it.
  return is_digit_triple(pieces[0], '-') && is_digit_triple(pieces[1], ':') &&
         std::ranges::all_of(message, [](char c) {
           return is_ascii_alphanumeric(c) || c == ' ' || c == '-' || c == '.';
         });
}

int endpoint_state_rank(EndpointState state) {
  constexpr std::array kOrder{EndpointState::Active, EndpointState::Unplugged,
                              EndpointState::Disabled};
  // A state outside the list gets 3, the position past its end, and so sorts last.
  return static_cast<int>(std::ranges::find(kOrder, state) - kOrder.begin());
}

}  // namespace

Seen<std::string> windows_line(const WindowsVersionValues& values) {
  const auto build = parse_u32(values.build.value_or(""));
  if (!build) return not_seen("레지스트리");
  // Windows 11 still reports version 10.0, so the build number decides; its builds begin at 22000.
  return fmt::format("{}{}{} · {} · 64비트", *build >= 22000 ? "Windows 11" : "Windows 10",
                     values.edition ? " " + edition_name(*values.edition) : "",
                     values.feature_version ? " " + clip_one_line(*values.feature_version, 12) : "",
                     values.revision ? fmt::format("10.0.{}.{}", *build, *values.revision)
                                     : fmt::format("10.0.{}", *build));
}

std::optional<bool> is_in_program_files(std::string_view program,
                                        std::span<const std::string> folders) {
  if (folders.empty()) return std::nullopt;
  const std::string path = to_lower(program);
  return std::ranges::any_of(folders, [&](std::string_view folder) {
    while (folder.ends_with('\\')) folder.remove_suffix(1);
    // The backslash is put back so that a folder matches only as a whole: Program Files must not
    // match Program Files (x86).
    return path.starts_with(to_lower(folder) + '\\');
  });
}

std::vector<GraphicsAdapter> pair_graphics(std::span<const std::string> names,
                                           std::span<const GraphicsAdapter> drivers) {
  std::vector<GraphicsAdapter> adapters;
  for (const std::string& listed : names) {
    const std::string name(trim(listed));
    if (name.empty() || std::ranges::count(adapters, name, &GraphicsAdapter::name) > 0) continue;
    const auto driver = std::ranges::find(drivers, name, &GraphicsAdapter::name);
    adapters.push_back(driver == drivers.end() ? GraphicsAdapter{name} : *driver);
  }
  return adapters;
}

std::optional<std::string> processor_arch_text(std::string_view stored) {
  std::string kept(stored);
  // Filters before cutting, so that dropped characters do not use up the 16.
  std::erase_if(kept, [](char c) { return !is_ascii_alphanumeric(c) && c != '_'; });
  if (kept.empty()) return std::nullopt;
  return kept.substr(0, 16);
}

std::vector<std::string> install_log_tail(std::string_view bytes) {
  std::vector<std::string> lines;
  for (const std::string_view piece : split(bytes, '\n')) {
    const std::string_view line = trim(piece);
    if (!line.empty()) lines.emplace_back(is_plain_log_line(line) ? line : "(읽을 수 없는 줄)");
  }
  // Erases from the front: of 20 lines the first 8 go. The size test keeps the iterator from
  // moving before the beginning.
  if (lines.size() > kInstallLogLines) lines.erase(lines.begin(), lines.end() - kInstallLogLines);
  return lines;
}

void arrange_endpoints(std::vector<DiagEndpoint>& endpoints) {
  // Models with at least one endpoint in a state other than NotPresent. An absent endpoint stays
  // when its model is in this set, for example beside a connected one of the same model.
  std::set<std::string> present;
  for (const DiagEndpoint& endpoint : endpoints) {
    if (endpoint.state != EndpointState::NotPresent)
      present.insert(device_model_key(endpoint.name));
  }
  std::erase_if(endpoints, [&](const DiagEndpoint& endpoint) {
    return !present.contains(device_model_key(endpoint.name));
  });
  std::ranges::stable_sort(endpoints, {}, [](const DiagEndpoint& endpoint) {
    return std::pair(endpoint_state_rank(endpoint.state), std::string_view(endpoint.name));
  });
}

}  // namespace orvella
