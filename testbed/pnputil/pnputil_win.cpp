// Stands in for pnputil.exe: appends its arguments to "<own path>.log", floods both output pipes
// and asks for a restart.
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  std::ofstream log(std::string(argv[0]) + ".log", std::ios::app | std::ios::binary);
  for (int i = 1; i < argc; ++i) log << argv[i] << (i + 1 < argc ? '|' : '\n');

  // In turns, so that a caller who reads one pipe after the other hangs in either order.
  const std::string block(1 << 18, 'x');
  for (int turn = 0; turn < 2; ++turn) {
    std::cout << block << std::flush;
    std::cerr << block << std::flush;
  }
  return 3010;
}
