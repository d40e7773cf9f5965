// A panic is an internal failure: reported where it is raised, caught at the top of its thread.
#pragma once

#include <exception>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "base/result.h"

namespace orvella {

class Panic : public std::runtime_error {
 public:
  Panic(const std::string& message, std::source_location where)
      : std::runtime_error(message), where_(where) {}

  [[nodiscard]] const std::source_location& where() const { return where_; }

 private:
  std::source_location where_;
};

// Runs on the panicking thread for every panic. The first hook prints to standard error.
using PanicHook = std::function<void(const Panic&)>;

// Returns the hook that was in place. Call it before other threads exist.
PanicHook set_panic_hook(PanicHook hook);

[[noreturn]] void panic(const std::string& message,
                        std::source_location where = std::source_location::current());

std::string panic_payload_text(const std::exception_ptr& payload);

// Inside a catch block: the caught failure as a Panic. Any other exception has not met the hook
// yet, and meets it here.
Panic caught_panic(std::source_location where = std::source_location::current());

// The body's value, or the text of the panic that ended it.
template <class Body>
Result<std::invoke_result_t<Body>> catch_panic(
    Body&& body, std::source_location where = std::source_location::current()) {
  using Outcome = Result<std::invoke_result_t<Body>>;
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
      body();
      return Outcome();
    } else {
      return Outcome(tl::in_place, body());
    }
  } catch (...) {
    return fail(caught_panic(where).what());
  }
}

}  // namespace orvella
