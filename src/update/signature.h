// Checks a package against a signature made by minisign.
#pragma once

#include <string_view>

#include "base/result.h"

namespace orvella {

// The key and the signature are each the Base64 of the file that minisign wrote.
Result<> verify_package(std::string_view package, std::string_view signature,
                        std::string_view public_key);

}  // namespace orvella
