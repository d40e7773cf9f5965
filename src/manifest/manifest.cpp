/*
 * Fills the shell's context from the product constants and the pages handed in. Only the main
 * window is described here in full; the overlay's label is granted, but its window is built later
 * by overlay_ensure.
 */
#include "manifest/manifest.h"

#include "base/product.h"
#include "window/labels.h"

namespace orvella {

shell::Context build_generated_context(shell::PageSet pages) {
  return {
      .product_name = std::string(kProductName),
      .version = std::string(kProductVersion),
      .identifier = std::string(kProductIdentifier),
      .main_window = {.label = kMainWindow,
                      .page = "index.html",
                      .inner_size = {460, 640},
                      .min_height = 480},
      .pages = pages,
      .granted_windows = {kGuideWindow, kMainWindow, kOverlayWindow, kSettingsWindow,
                          kUpdateWindow},
  };
}

}  // namespace orvella
