#include <windows.h>

#include "main/entry.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  orvella::app_main(orvella::make_command_table());
}
