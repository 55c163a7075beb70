#include "main/script_runner.hpp"

#include <cstdio>

#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "host/desktop_host.hpp"

namespace pp::program {

namespace {

using Kind = ScriptLine::Kind;
using Input = eng::Director::InputEvent;

// Frame clocks are sums of 1/60 s steps; a line is due when the clock is this close.
constexpr int kScriptTouch = 0;

void touch(Input::Kind kind, eng::Vec2 at) {
  eng::director().postInput({kind, kScriptTouch, at, eng::KeyCode::Unknown});
}
void key(Input::Kind kind) {
  eng::director().postInput({kind, 0, {}, eng::KeyCode::Back});
}

eng::Vec2 lerp(eng::Vec2 a, eng::Vec2 b, double t) {
  const auto f = static_cast<float>(t);
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptLine> lines, Hooks hooks) : hooks_(std::move(hooks)) {
  for (ScriptLine& line : lines)
    (line.kind == Kind::Screenshot ? screenshots_ : actions_).push_back(std::move(line));
}

void ScriptRunner::beforeFrame(double frameTime) {
  // Drags already under way move first, so a drag begun in this frame only goes down.
  advanceDrags(frameTime);
  while (nextAction_ < actions_.size() &&
         actions_[nextAction_].time <= frameTime + eng::kTimeEpsilon)
    apply(actions_[nextAction_++]);
}

void ScriptRunner::afterFrame(double frameTime) {
  while (nextScreenshot_ < screenshots_.size() &&
         screenshots_[nextScreenshot_].time <= frameTime + eng::kTimeEpsilon) {
    const ScriptLine& line = screenshots_[nextScreenshot_++];
    if (!hooks_.screenshot || !hooks_.screenshot(line.file))
      std::fprintf(stderr, "warning: script line %d: cannot write the screenshot %s\n",
                   line.lineNumber, line.file.c_str());
  }
}

void ScriptRunner::apply(const ScriptLine& line) {
  switch (line.kind) {
    case Kind::Tap:
      touch(Input::Kind::TouchBegan, line.from);
      touch(Input::Kind::TouchEnded, line.from);
      break;
    case Kind::Down:
      touch(Input::Kind::TouchBegan, line.from);
      break;
    case Kind::Move:
      touch(Input::Kind::TouchMoved, line.from);
      break;
    case Kind::Up:
      touch(Input::Kind::TouchEnded, line.from);
      break;
    case Kind::Drag:
      touch(Input::Kind::TouchBegan, line.from);
      drags_.push_back({line.from, line.to, line.time, line.time + line.duration});
      break;
    case Kind::Back:
      key(Input::Kind::KeyPressed);
      key(Input::Kind::KeyReleased);
      break;
    // The app's hooks, like the call-backs, run at the start of the frame, so what they
    // do carries that frame's time.
    case Kind::Background:
      if (hooks_.enterBackground) eng::director().runOnGameThread(hooks_.enterBackground);
      break;
    case Kind::Foreground:
      if (hooks_.enterForeground) eng::director().runOnGameThread(hooks_.enterForeground);
      break;
    case Kind::Confirm:
      answer(line, true);
      break;
    case Kind::Cancel:
      answer(line, false);
      break;
    case Kind::Callback:
      // As the host would: on the game thread, at the start of the frame.
      eng::director().runOnGameThread(line.call);
      break;
    case Kind::Screenshot:
      break;
    case Kind::Close:
      if (hooks_.requestClose) eng::director().runOnGameThread(hooks_.requestClose);
      break;
  }
}

void ScriptRunner::advanceDrags(double frameTime) {
  for (auto it = drags_.begin(); it != drags_.end();) {
    if (frameTime + eng::kTimeEpsilon >= it->end) {
      // The last move lands on the end point, then the finger lifts there.
      touch(Input::Kind::TouchMoved, it->to);
      touch(Input::Kind::TouchEnded, it->to);
      it = drags_.erase(it);
    } else {
      touch(Input::Kind::TouchMoved,
            lerp(it->from, it->to, (frameTime - it->start) / (it->end - it->start)));
      ++it;
    }
  }
}

void ScriptRunner::answer(const ScriptLine& line, bool leave) {
  if (!hooks_.host || !hooks_.host->answerPopup(leave))
    std::fprintf(stderr, "warning: script line %d: no popup is waiting for an answer\n",
                 line.lineNumber);
}

}  // namespace pp::program
