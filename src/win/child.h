// Starting other programs, always by their full path.
#pragma once

#include <windows.h>

#include <string_view>
#include <tl/expected.hpp>

#include "base/files.h"
#include "win/handle.h"

namespace orvella::win {

// `arguments` go on the command line as they stand. Every error is Windows' error number.

tl::expected<void, DWORD> start_detached(const Path& program, std::string_view arguments);

struct PipedChild {
  Handle process;
  Handle output;  // The reading end of its standard output.
};

// Without a console window. It inherits that pipe and the null device, and no other handle.
tl::expected<PipedChild, DWORD> start_piped(const Path& program, std::string_view arguments);

}  // namespace orvella::win
