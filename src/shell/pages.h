// The files that are built into the program, and the origin that serves them.
#pragma once

#include <span>
#include <string_view>

namespace orvella::shell {

// Requests for it are answered from memory and never reach the network.
inline constexpr std::string_view kPageRoot = "http://orvella.localhost/";

struct EmbeddedFile {
  // The path below the root, with a leading slash.
  std::string_view key;
  std::string_view bytes;
};

using PageSet = std::span<const EmbeddedFile>;

bool is_own_address(std::string_view address);

// The file for one of our own addresses, or the nearest page. Null only in a set without
// /index.html.
const EmbeddedFile* find_page_file(PageSet pages, std::string_view address);

std::string_view content_type(const EmbeddedFile& file);

}  // namespace orvella::shell
