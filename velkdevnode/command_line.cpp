#include "velkdevnode/command_line.h"

#include <algorithm>

namespace velkdevnode {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The program name knows quotes but no escapes.
void skip_program_name(std::string_view& line) {
  for (bool quoted = false; !line.empty() && (quoted || !is_blank(line[0]));
       line.remove_prefix(1)) {
    if (line[0] == '"') quoted = !quoted;
  }
}

std::string take_argument(std::string_view& line) {
  std::string arg;
  bool quoted = false;
  while (!line.empty() && (quoted || !is_blank(line[0]))) {
    size_t taken = 1;
    if (line[0] == '\\') {
      taken = std::min(line.find_first_not_of('\\'), line.size());
      const bool before_quote = line.substr(taken).starts_with('"');
      arg.append(before_quote ? taken / 2 : taken, '\\');
      if (before_quote && taken % 2 == 1) arg += line[taken++];
    } else if (quoted && line.starts_with("\"\"")) {
      arg += line[taken++];
    } else if (line[0] == '"') {
      quoted = !quoted;
    } else {
      arg += line[0];
    }
    line.remove_prefix(taken);
  }
  return arg;
}

std::string quote(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == arg.npos) return std::string(arg);
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '"') quoted.append(backslashes + 1, '\\');
    backslashes = c == '\\' ? backslashes + 1 : 0;
    quoted += c;
  }
  return quoted.append(backslashes, '\\') + '"';
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
  skip_program_name(line);
  std::vector<std::string> args;
  while (!line.empty()) {
    if (is_blank(line[0])) {
      line.remove_prefix(1);
    } else {
      args.push_back(take_argument(line));
    }
  }
  return args;
}

std::string join_command_line(std::string_view program, const std::vector<std::string>& args) {
  std::string line = "\"";
  line.append(program).append("\"");
  for (const auto& arg : args) line.append(" ").append(quote(arg));
  return line;
}

}  // namespace velkdevnode
