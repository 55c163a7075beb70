#pragma once
// Runs the engine in a resizable SDL window on the real clock: mouse and fingers as
// touches, Escape and the Android back key as the back key, minimise and restore as
// background and foreground, SDL_mixer audio. The close button, Alt+F4 and Ctrl+Q ask
// the app's onQuitRequest; F11 switches full screen.

#include <functional>
#include <span>
#include <string>

#include "engine/application.hpp"
#include "engine/frame_fit.hpp"
#include "engine/math.hpp"

namespace eng {

struct DesktopOptions {
  Size window{1280, 720};
  // Quit after this many seconds; 0 runs until the window closes or the app ends.
  double seconds = 0;
  bool vsync = true;
  // Called at the start of every frame with the time since launch (scripts, autoplay).
  std::function<void(double now)> beforeFrame;
  // Called after every frame has been drawn (measured runs time the frame between the two).
  std::function<void()> afterDraw;
  // Called after each frame sent to the screen, with how many pixels were sent and in
  // how many rectangles (a whole frame: all its pixels, one rectangle), and how many of
  // them differ from the frame before (-1 where the renderer keeps no pixels to compare).
  // Comparing costs time: measured runs only.
  std::function<void(long pixels, int rectangles, long changed)> presented;
  // With `presented`: the changed pixels are counted on every N-th frame sent only (each
  // against a whole copy of the frame before it), -1 on the others, so that counting
  // weighs on what it measures a tenth as much at N = 10.
  int presentedCountEvery = 1;
  // Asked once a frame (also in the background and under an overlay): true ends the
  // run as a closed window does. When set, the program owns the stop signals and SDL
  // installs no handlers of its own.
  std::function<bool()> stopRequested;
  // Print the renderer chosen, and why, on stderr.
  bool verbose = false;
  // How the design meets a window wider than tall (see FrameFit).
  FrameFit fit = FrameFit::Box;

  // Desktop conventions.
  std::string title;                    // the window title; empty: the view's name
  std::string appId;                    // window class / app id (the desktop entry's name)
  std::span<const unsigned char> icon;  // the window icon, a PNG file's bytes; empty: none
  bool fullscreen = false;              // start full screen (the desktop's own size)
  // Full screen that F11 cannot leave, with the keyboard grabbed so the desktop's own
  // shortcuts reach the app rather than switching away from it.
  bool kiosk = false;

  // The sound files reach the file system after the first frame (a web page's first
  // visit): the audio starts only once soundFilesArrived() says they are all there.
  bool soundsArriveLater = false;

  // In a web page runDesktop never returns (the browser calls each frame); this gets the
  // exit status once the run is over, just before the program ends.
  std::function<void(int status)> endedInBrowser;
};

// Returns the process exit status.
int runDesktop(Application& app, const DesktopOptions& options);

// With DesktopOptions::soundsArriveLater: the sound files are in place; the audio starts
// (at once if the first frame is already drawn).
void soundFilesArrived();

}  // namespace eng
