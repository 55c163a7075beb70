#include "main/leave_guard.hpp"

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "screens/parent_screen/parent_screen.hpp"

namespace pp::program {

namespace {

// The gate showing for a quit, if the running scene is one.
bool quitGateShowing() {
  const eng::Scene* scene = eng::director().runningScene();
  if (scene == nullptr) return false;
  for (const auto& child : scene->children()) {
    const auto* gate = dynamic_cast<const ParentScreen*>(child.get());
    if (gate != nullptr && gate->onPassed) return true;
  }
  return false;
}

}  // namespace

bool ProgramApp::onQuitRequest() {
  host_.requestClose();
  return false;
}

std::function<void(std::function<void()>)> parentsGateBeforeQuit() {
  // A push takes effect at the next frame, so a second request in the same frame
  // would not see the gate yet.
  auto pushedInFrame = std::make_shared<std::uint64_t>(UINT64_MAX);
  return [pushedInFrame](std::function<void()> quit) {
    eng::Director& d = eng::director();
    if (quitGateShowing() || *pushedInFrame == d.frameCount()) return;
    *pushedInFrame = d.frameCount();
    d.pushScene(ParentScreen::guardScene(std::move(quit)));
  };
}

}  // namespace pp::program
