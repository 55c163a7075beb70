// The Windows entry point of a windowed (GUI-subsystem) program. SDL's WinMain hands it
// the wide command line as UTF-8; a program started from a console prints there.
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>

#include <SDL.h>  // its SDL_main wraps this main

#include <cstdio>

#include "main/program.hpp"

namespace {

bool usable(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A windowed program gets no console of its own. Output already sent somewhere (a file,
// a pipe) stays there; otherwise, when it was started from a console (a --trace or
// --help typed at a prompt), the output goes to that console.
void printToParentConsole() {
  const bool out = usable(STD_OUTPUT_HANDLE), err = usable(STD_ERROR_HANDLE);
  if (out && err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  SetConsoleOutputCP(CP_UTF8);
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

int main(int argc, char* argv[]) {
  printToParentConsole();
  // Lines end in "\n" alone, as on Linux, so a trace or a help text is byte for byte the
  // same on both (a console shows either).
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return pp::program::run(std::vector<std::string>(argv + 1, argv + argc));
}
