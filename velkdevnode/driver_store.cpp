#include "velkdevnode/driver_store.h"

#include <fmt/core.h>

#include "velkdevnode/inf.h"
#include "velkdevnode/text.h"

namespace velkdevnode {
namespace {

bool is_our_package(System& system, std::string_view windows_folder, std::string_view name) {
  const std::string lower = ascii_lower(name);
  if (!lower.starts_with("oem") || !lower.ends_with(".inf")) return false;
  const auto bytes = system.read_file(inf_file_path(windows_folder, name));
  return bytes && mentions_our_hardware_id(*bytes);
}

}  // namespace

std::string inf_file_path(std::string_view windows_folder, std::string_view name) {
  return fmt::format("{}\\INF\\{}", windows_folder, name);
}

std::vector<std::string> find_driver_store_packages(System& system) {
  const auto windir = system.windir_variable();
  if (!windir) return {};
  auto names = system.list_folder(fmt::format("{}\\INF", *windir));
  std::erase_if(names, [&](const auto& name) { return !is_our_package(system, *windir, name); });
  return names;
}

bool is_our_installed_package(System& system, std::string_view name) {
  const auto folder = system.true_windows_folder();
  return folder && is_our_package(system, *folder, name);
}

}  // namespace velkdevnode
