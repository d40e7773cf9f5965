#include "base/panic.h"

#include "base/console.h"

namespace orvella {
namespace {

PanicHook& panic_hook() {
  static PanicHook hook = [](const Panic& failure) {
    print_error_line(fmt::format("panic at {}:{}: {}", failure.where().file_name(),
                                 failure.where().line(), failure.what()));
  };
  return hook;
}

}  // namespace

PanicHook set_panic_hook(PanicHook hook) { return std::exchange(panic_hook(), std::move(hook)); }

void panic(const std::string& message, std::source_location where) {
  const Panic failure(message, where);
  panic_hook()(failure);
  throw failure;
}

std::string panic_payload_text(const std::exception_ptr& payload) {
  try {
    std::rethrow_exception(payload);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "알 수 없는 패닉";
  }
}

Panic caught_panic(std::source_location where) {
  try {
    throw;
  } catch (const Panic& failure) {
    return failure;
  } catch (...) {
    Panic failure(panic_payload_text(std::current_exception()), where);
    panic_hook()(failure);
    return failure;
  }
}

}  // namespace orvella
