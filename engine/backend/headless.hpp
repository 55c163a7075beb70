#pragma once
// Runs the engine with no window and no audio device on a virtual clock of fixed
// 1/60 s frames, as fast as the CPU allows. Input is injected in design coordinates;
// pictures are drawn only when one is asked for. Tests, benchmarks and the headless
// executable all drive the app through this.

#include <memory>
#include <string>

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/frame_fit.hpp"
#include "engine/math.hpp"

namespace eng {

class Scene;

class Headless {
 public:
  struct Options {
    Size frame{1024, 768};  // the device's window in pixels
    // Writable directory; empty: a fresh temporary one, removed afterwards.
    std::string dataDir;
    // Record audio (the default) instead of installing nothing.
    bool recordAudio = true;
    // A host that allows a portrait design (the app's hosts are landscape).
    bool hostAllowsPortrait = false;
    // How the design meets a frame wider than tall (see FrameFit).
    FrameFit fit = FrameFit::Box;
  };

  Headless();
  explicit Headless(Options options);
  ~Headless();
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  // Calls the app's launch hook, then runs the first frame (time 0).
  bool launch(Application& app);
  // Without an app: the design size as the app chooses it (landscape, unless the host
  // allows portrait and the frame is not wider than tall), then runs the scene as the
  // first one and the first frame.
  void boot(std::unique_ptr<Scene> scene);

  // One frame of 1/60 s.
  void step();
  // Whole frames: round(seconds × 60).
  void advance(double seconds);
  // Runs frames until the time reaches `t` (seconds since launch).
  void advanceTo(double t);
  double now() const;
  static constexpr double kFrame = 1.0 / 60.0;

  // Input in design coordinates; each call queues the event and runs one frame, in
  // which the event is delivered.
  void down(Vec2 p, int id = 0);
  void move(Vec2 p, int id = 0);
  void up(Vec2 p, int id = 0);
  void tap(Vec2 p, int id = 0);  // down and up in one frame
  void back();                   // the back key, pressed and released
  // The window's close button, as a desktop window reports it: asks the app's
  // onQuitRequest, ends the program when it agrees, and runs one frame.
  void requestClose();
  // Queue without running a frame (for several fingers in one frame).
  void post(Vec2 p, int id, int kind);

  void enterBackground();
  void enterForeground();

  RecordingAudioBackend& audio();
  const std::string& dataDir() const { return dataDir_; }
  // False when no temporary folder could be made (TMPDIR and /tmp both unusable): the
  // run must not go on, as it has nowhere to write; dataDirProblem() says why.
  bool hasDataDir() const { return !dataDir_.empty(); }
  const std::string& dataDirProblem() const { return dataDirProblem_; }

  // The current frame drawn at the frame size.
  Image capture();
  bool screenshot(const std::string& path);

 private:
  Size appDesignFor(Size frame) const;

  Options options_;
  std::string dataDir_;
  std::string dataDirProblem_;
  bool ownsDataDir_ = false;
  Application* app_ = nullptr;
  RecordingAudioBackend* recorder_ = nullptr;
};

}  // namespace eng
