// What base needs of the system, for the native tests. The programs use system_win.cpp.
#include <fmt/core.h>
#include <locale.h>
#include <pthread.h>
#include <unistd.h>
#include <wctype.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "base/clock.h"
#include "base/console.h"
#include "base/files.h"
#include "base/text.h"
#include "base/thread.h"

namespace orvella {
namespace {

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

tl::unexpected<FileError> file_error(int code) {
  return tl::unexpected(FileError{os_error_text(code), code == ENOENT});
}

FileResult<> put(const Path& path, const char* mode, std::string_view bytes, bool to_disk) {
  const File file(std::fopen(path.c_str(), mode), std::fclose);
  if (!file) return file_error(errno);
  if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, file.get()) != 1) {
    return file_error(errno);
  }
  if (std::fflush(file.get()) != 0) return file_error(errno);
  if (to_disk && fsync(fileno(file.get())) != 0) return file_error(errno);
  return {};
}

void print_to(std::FILE* stream, std::string_view text) {
  const std::string line = std::string(text) + '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
}

std::string map_case(std::string_view text, wint_t (*map)(wint_t, locale_t)) {
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  std::u32string scalars = to_scalars(text);
  for (char32_t& scalar : scalars) scalar = map(scalar, unicode);
  return from_scalars(scalars);
}

}  // namespace

void print_line(std::string_view text) { print_to(stdout, text); }
void print_error_line(std::string_view text) { print_to(stderr, text); }

std::string to_lower(std::string_view text) { return map_case(text, towlower_l); }
std::string to_upper(std::string_view text) { return map_case(text, towupper_l); }

LocalTime local_time() {
  const std::time_t seconds = std::time(nullptr);
  std::tm now{};
  localtime_r(&seconds, &now);
  return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec};
}

void name_this_thread(const std::string& name) {
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

std::string path_text(const Path& path) { return to_valid_utf8(path.native()); }
Path text_path(std::string_view text) { return text; }

std::string os_error_text(unsigned long code) {
  return fmt::format("{} (os error {})", std::generic_category().message(static_cast<int>(code)),
                     code);
}

FileResult<std::string> read_file(const Path& path) {
  const File file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return file_error(errno);
  std::string bytes;
  char buffer[16384];
  while (const auto size = std::fread(buffer, 1, sizeof buffer, file.get())) {
    bytes.append(buffer, size);
  }
  if (std::ferror(file.get())) return file_error(errno);
  return bytes;
}

FileResult<> write_file(const Path& path, std::string_view bytes) {
  return put(path, "wb", bytes, true);
}
FileResult<> append_file(const Path& path, std::string_view bytes) {
  return put(path, "ab", bytes, false);
}

FileResult<> rename_file(const Path& from, const Path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return file_error(errno);
  return {};
}

FileResult<> create_folder(const Path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return file_error(error.value());
  return {};
}

std::optional<Path> environment_path(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return value;
}

}  // namespace orvella
