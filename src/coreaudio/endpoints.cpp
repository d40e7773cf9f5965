#include "coreaudio/endpoints.h"

#include "base/product.h"
#include "base/text.h"

namespace orvella {

bool is_our_device_name(std::string_view name) { return contains(to_upper(name), kProductName); }

}  // namespace orvella
