/*
 * Finds the embedded file for an address and names the media type it is served with. Check an
 * address with is_own_address first, because the lookup cuts the root off by length without
 * comparing it.
 */
#include "shell/pages.h"

#include <fmt/core.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/records.h"

namespace orvella::shell {

bool is_own_address(std::string_view address) { return address.starts_with(kPageRoot); }

const EmbeddedFile* find_page_file(PageSet pages, std::string_view address) {
  // The root's last slash stays, since keys begin with one. An address ending in /settings?tab=1
  // is looked up as /settings, /settings.html, /settings/index.html and finally /index.html.
  address.remove_prefix(kPageRoot.size() - 1);
  const std::string path(address.substr(0, address.find_first_of("?#")));
  for (const std::string& key :
       {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    const auto found = std::ranges::find(pages, key, &EmbeddedFile::key);
    if (found != pages.end()) return &*found;
    record(RecordLevel::Debug, fmt::format("no embedded file {}; falling back", key));
  }
  return nullptr;
}

std::string_view content_type(const EmbeddedFile& file) {
  // The content is looked at before the key, so this format is recognised whatever the file is
  // called.
  if (file.bytes.starts_with("wOF2")) return "application/font-woff";
  constexpr std::pair<std::string_view, std::string_view> kTypes[] = {{".html", "text/html"},
                                                                      {".js", "text/javascript"},
                                                                      {".css", "text/css"},
                                                                      {".txt", "text/plain"}};
  for (const auto& [extension, type] : kTypes) {
    if (file.key.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace orvella::shell
