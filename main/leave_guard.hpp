#pragma once
// How the desktop program can be left. A window asking to close (its close button,
// Alt+F4, Ctrl+Q) asks the host's question rather than vanishing under a child's
// click; in kiosk mode every way out waits for the parents' gate.

#include <functional>

#include "app/app_shell.hpp"
#include "host/desktop_host.hpp"

namespace pp::program {

// The app as the program runs it: a window close goes to DesktopHost::requestClose.
class ProgramApp : public AppShell {
 public:
  explicit ProgramApp(DesktopHost& host) : host_(host) {}
  bool onQuitRequest() override;

 private:
  DesktopHost& host_;
};

// For DesktopHost::Options::guardQuit in kiosk mode: shows the parents' gate, and
// passing it runs the quit. While one such gate is showing (or about to), further
// requests are answered by it.
std::function<void(std::function<void()> quit)> parentsGateBeforeQuit();

}  // namespace pp::program
