#pragma once
// Runs the engine in a resizable SDL window on the real clock: mouse and fingers as
// touches, Escape and the Android back key as the back key, minimise and restore as
// background and foreground, SDL_mixer audio.

#include <functional>
#include <string>

#include "engine/application.hpp"
#include "engine/math.hpp"

namespace eng {

struct DesktopOptions {
  Size window{1280, 720};
  // Quit after this many seconds; 0 runs until the window closes or the app ends.
  double seconds = 0;
  bool vsync = true;
  // Called at the start of every frame with the time since launch (scripts, autoplay).
  std::function<void(double now)> beforeFrame;
  // In a web page runDesktop never returns (the browser calls each frame); this gets the
  // exit status once the run is over, just before the program ends.
  std::function<void(int status)> endedInBrowser;
};

// Returns the process exit status.
int runDesktop(Application& app, const DesktopOptions& options);

}  // namespace eng
