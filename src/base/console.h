// Standard output and error: UTF-8 with bare line feeds, and silent when there is no reader.
#pragma once

#include <string_view>

namespace orvella {

void print_line(std::string_view text);
void print_error_line(std::string_view text);

}  // namespace orvella
