#pragma once
// The program's entry hooks, driven by a backend (desktop window or headless).

#include <string>

namespace eng {

struct ContextAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8;
  int depth = 24, stencil = 8;
  int multisamples = 0;
};

class Application {
 public:
  virtual ~Application() = default;
  // Asked before the view exists.
  virtual ContextAttributes contextAttributes() const { return {}; }
  // Builds the first scene. False stops the program.
  virtual bool onLaunch() = 0;
  virtual void onEnterBackground() {}
  virtual void onEnterForeground() {}
  // The user asked the window to close (its close button, Alt+F4, Ctrl+Q). True ends
  // the program now; false keeps it running, so the app can ask first.
  virtual bool onQuitRequest() { return true; }
};

}  // namespace eng
