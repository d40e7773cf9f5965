// Windows command lines, taken apart and put together.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velkdevnode {

// The arguments after the program name.
std::vector<std::string> split_command_line(std::string_view line);

std::string join_command_line(std::string_view program, const std::vector<std::string>& args);

}  // namespace velkdevnode
