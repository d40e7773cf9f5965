// Evidence in the log for when a user sees no indicator.
#pragma once

#include "overlay/overlay.h"

namespace orvella {

// Two seconds after the start, checks that the window really exists, and closes one that is only
// a label so that it can be built again. Then runs the self-test if VELK_OVERLAY asks for it.
void overlay_check_thread(const Overlay& overlay);

// Builds a short-lived probe window in each way that the switch names, and logs which ones work.
void run_overlay_self_test(const OverlayServices& services);

}  // namespace orvella
