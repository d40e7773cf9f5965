// Gives each feature what it needs of the others. Each finds the states of those before it in the
// application.
#pragma once

#include <memory>

#include "defaultmic/default_mic.h"
#include "diag/diagnostics.h"
#include "hotkey/hotkey_watch.h"
#include "main/setup.h"
#include "overlay/overlay.h"
#include "report/reporter.h"
#include "update/updater.h"

namespace orvella {

std::shared_ptr<DefaultMic> make_default_mic(const shell::AppHandle& app);
std::shared_ptr<HotkeyWatch> make_hotkey_watch(const shell::AppHandle& app);
std::shared_ptr<Overlay> make_overlay(const shell::AppHandle& app, std::shared_ptr<Launch> launch);
std::shared_ptr<Updater> make_updater(const shell::AppHandle& app);
std::shared_ptr<Diagnostics> make_diagnostics(const shell::AppHandle& app);
std::shared_ptr<WindowProbe> make_main_window_probe(const shell::AppHandle& app);
std::shared_ptr<Reporter> make_reporter(const shell::AppHandle& app,
                                        std::shared_ptr<Diagnostics> diagnostics);

}  // namespace orvella
