// What the window shell is told about this product.
#pragma once

#include "shell/context.h"

namespace orvella {

// Everything under dist/, the fonts and the licence texts. Only the Windows build has it.
shell::PageSet embedded_pages();

shell::Context build_generated_context(shell::PageSet pages);

}  // namespace orvella
