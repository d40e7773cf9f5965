#include "config/log.h"

#include <algorithm>
#include <array>

#include "base/clock.h"
#include "base/console.h"
#include "base/guarded.h"
#include "base/panic.h"
#include "base/product.h"
#include "base/text.h"

namespace orvella {
namespace {

constexpr std::uintmax_t kRotationBytes = 204'800;
constexpr std::size_t kMaxCauses = 8;

// Never destroyed: a detached thread may log while the process ends.
Guarded<std::optional<Path>>& log_file_path() {
  static auto& path = *new Guarded<std::optional<Path>>;
  return path;
}

std::string on_one_line(std::string_view text) {
  return replace_all(replace_all(replace_all(text, "\r\n", "\n"), "\r", "\n"), "\n", " ⏎ ");
}

void open_log_file() {
  const auto folder = log_dir();
  if (!folder) {
    print_error_line("[log] APPDATA 를 찾지 못했습니다 — 오류 기록 파일 없이 계속합니다");
  } else if (const auto created = create_folder(*folder); !created) {
    print_error_line(
        fmt::format("[log] 오류 기록 폴더를 만들지 못했습니다: {} — 파일 없이 계속합니다",
                    created.error().text));
  } else {
    set_log_file(*folder / kLogFileName);
  }
}

void log_panic_hook(const Panic& failure, const PanicHook& previous) {
  log_line("panic", "{} ({}:{})", failure.what(), failure.where().file_name(),
           failure.where().line());
  previous(failure);
}

}  // namespace

std::optional<Path> log_dir() {
  const auto app_data = environment_path("APPDATA");
  if (!app_data) return std::nullopt;
  return *app_data / kProductIdentifier;
}

void start_log() {
  open_log_file();
  set_panic_hook([previous = set_panic_hook(nullptr)](const Panic& failure) {
    log_panic_hook(failure, previous);
  });
}

void set_log_file(std::optional<Path> path) { log_file_path().store(std::move(path)); }

void log_line(std::string_view tag, std::string_view text) {
  const std::string line = format_log_line(tag, text) + '\n';
  const auto target = log_file_path().lock();
  if (!*target) return;
  const Path& path = **target;

  std::error_code no_size;
  if (const auto size = std::filesystem::file_size(path, no_size);
      !no_size && size >= kRotationBytes) {
    // When someone holds a file open, the log grows for a while rather than lose lines.
    (void)rename_file(path, rotated_log_path(path));
  }
  (void)append_file(path, line);
}

void log_and_print(std::string_view tag, std::string_view text) {
  print_error_line(fmt::format("[{}] {}", tag, text));
  log_line(tag, text);
}

std::string log_time_stamp() {
  const LocalTime now = local_time();
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", now.year, now.month, now.day, now.hour,
                     now.minute, now.second);
}

std::string format_log_line(std::string_view tag, std::string_view text) {
  // Pages choose their own tags, so a tag could forge a line as easily as a text.
  return fmt::format("{} [{}] {}", log_time_stamp(), on_one_line(tag), on_one_line(text));
}

Path rotated_log_path(const Path& path) {
  Path name = path.has_filename() ? path.stem() : "log";
  name += ".1";
  name += path.has_extension() ? path.extension() : ".txt";
  return Path(path).replace_filename(name);
}

void app_log_sink_log(RecordLevel level, std::string_view message) {
  constexpr std::array kWords{"ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  log_line("shell", "{} · {}", kWords[static_cast<std::size_t>(level)], message);
}

std::string error_chain_text(std::span<const std::string> chain) {
  if (chain.empty()) return {};
  std::string text = chain.front();
  for (std::size_t i = 1; i < std::min(chain.size(), kMaxCauses + 1); ++i) {
    if (!chain[i].empty() && chain[i] != chain[i - 1]) text += " ← " + chain[i];
  }
  return text;
}

}  // namespace orvella
