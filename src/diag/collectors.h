// The diagnostics' questions to Windows. Any of them may block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "diag/event_log.h"
#include "diag/facts.h"
#include "diag/window_recorder.h"

namespace orvella {

// The two arguments are what only the window shell and the build know.
SystemSnapshot collect_system_info(const Result<std::string>& webview2_version,
                                   bool uiaccess_manifest);

Seen<EndpointFacts> diag_endpoints_section();
AudioServiceRows diag_audio_services_section();
Seen<EventLogScan> diag_event_log_section();
HardwareFacts diag_hardware_section();
SystemDriverFacts diag_system_section(int mic_privacy);
Seen<DevnodeToolRun> diag_devnode_section();

// Stands still while the computer sleeps.
Millis diag_clock_ms();

// The main window's handle; 0 when there is none, nothing when the main thread did not answer.
using MainWindowFinder = std::function<std::optional<std::uintptr_t>()>;

// Asks once at once, which on the main thread needs no waiting.
std::shared_ptr<WindowProbe> make_window_probe(MainWindowFinder find);

}  // namespace orvella
