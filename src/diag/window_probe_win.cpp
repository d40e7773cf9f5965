/*
 * Carries out the recorder's window probe with Win32 calls, using a finder given by the caller to
 * get the window's handle. A successful find_window stores the handle that ping then sends its
 * empty message to, so a lookup has to come before the first ping.
 */
#include <windows.h>

#include "diag/collectors.h"

namespace orvella {
namespace {

class MainWindowProbe final : public WindowProbe {
 public:
  explicit MainWindowProbe(MainWindowFinder find)
      : find_(std::move(find)), from_set_up_(find_().value_or(0)) {}

  Lookup find_window() override {
    // The handle found during construction serves the first lookup only; later ones ask the finder
    // again.
    const auto found = from_set_up_ ? std::exchange(from_set_up_, 0) : find_();
    if (!found) return Lookup::NoAnswer;
    if (*found == 0) return Lookup::Missing;
    const auto window = reinterpret_cast<HWND>(*found);
    return std::exchange(window_, window) == window ? Lookup::FoundAgain : Lookup::Found;
  }

  Ping ping() override {
    SetLastError(ERROR_SUCCESS);  // A time-out need not set it.
    DWORD_PTR unused = 0;
    if (SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, 1000,
                            &unused))
      return {Ping::Answered};
    const DWORD code = GetLastError();
    if (code == ERROR_SUCCESS || code == ERROR_TIMEOUT)
      return {IsHungAppWindow(window_) ? Ping::Hung : Ping::Unanswered};
    return {code == ERROR_INVALID_WINDOW_HANDLE ? Ping::WindowGone : Ping::Failed, code};
  }

  Millis now() override { return diag_clock_ms(); }
  void sleep(Millis duration) override { sleep_for(duration); }

 private:
  // Must stay declared before from_set_up_, whose initializer already calls it.
  MainWindowFinder find_;
  std::uintptr_t from_set_up_;
  HWND window_ = nullptr;
};

}  // namespace

Millis diag_clock_ms() {
  // Counts units of 100 ns without time asleep, so 25,000 ticks give 2 ms.
  ULONGLONG ticks = 0;
  return QueryUnbiasedInterruptTime(&ticks) ? Millis(ticks / 10'000) : monotonic_now();
}

std::shared_ptr<WindowProbe> make_window_probe(MainWindowFinder find) {
  return std::make_shared<MainWindowProbe>(std::move(find));
}

}  // namespace orvella
