#include "velkdevnode/worker.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <future>
#include <system_error>
#include <thread>

namespace velkdevnode {
namespace {

constexpr System::Time::duration kPollInterval = std::chrono::milliseconds(50);
// A program that the worker started may keep the pipes open for ever.
constexpr std::chrono::seconds kRelayGrace{3};

std::string_view relay_line_text(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

void relay_pipe_lines(Child& child, Stream stream, Console& console) {
  std::array<char, 8192> buffer;
  std::string line;
  while (const size_t size = child.read(stream, buffer)) {
    for (char c : std::span(buffer).first(size)) {
      if (c == '\n') {
        console.print_relayed_line(stream, relay_line_text(line));
        line.clear();
      } else {
        line += c;
      }
    }
  }
  if (!line.empty()) console.print_relayed_line(stream, relay_line_text(line));
  child.close(stream);
}

// The future is ready when the relay has ended, or if it could not be started.
std::future<void> spawn_relay(std::shared_ptr<System> system, std::shared_ptr<Child> child,
                              Stream stream) {
  std::promise<void> done;
  auto ended = done.get_future();
  try {
    std::thread([system, child, stream, done = std::move(done)]() mutable {
      system->name_this_thread("velkdevnode-pass");
      relay_pipe_lines(*child, stream, *system);
      done.set_value();
    }).detach();
  } catch (const std::system_error&) {
    child->close(stream);
  }
  return ended;
}

std::optional<ExitCode> wait_process_with_timeout(System& system, Child& child,
                                                  std::chrono::seconds limit) {
  const auto deadline = system.now() + limit;
  while (true) {
    if (const auto code = child.exit_code()) return code;
    const auto now = system.now();
    if (now >= deadline) return std::nullopt;
    system.sleep(std::min(deadline - now, kPollInterval));
  }
}

}  // namespace

Ending run_in_worker_child(const std::shared_ptr<System>& system, const WorkerJob& job) {
  system->make_std_handles_uninheritable();
  const auto started = system->start_worker(job.args);
  if (!started) {
    system->print_line(
        fmt::format(fmt::runtime(job.start_failure_line), os_error_text(started.error())));
    return {job.run_in_process()};
  }

  const std::shared_ptr<Child>& child = *started;
  const std::array relays = {spawn_relay(system, child, Stream::kOut),
                             spawn_relay(system, child, Stream::kError)};
  const auto code = wait_process_with_timeout(*system, *child, job.limit);
  if (!code) {
    system->print_line(fmt::format(fmt::runtime(job.limit_line), job.limit.count()));
    child->kill();
    return {.code = kTimedOut, .at_once = true};
  }

  const auto deadline = system->now() + kRelayGrace;
  for (const auto& relay : relays) relay.wait_for(deadline - system->now());
  return {.code = *code, .at_once = true};
}

}  // namespace velkdevnode
