#pragma once
// A headless app for tests: fresh globals and routes, a host that records what it is
// asked, scene creation and host traffic as time-stamped events on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app_shell.hpp"
#include "app/globals.hpp"
#include "app/local_clock.hpp"
#include "app/play_diary.hpp"
#include "app/routes.hpp"
#include "app/trace.hpp"
#include "bridge/host.hpp"
#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"

namespace pp::testing {

struct Event {
  double time;
  std::string kind;
  std::string details;
  bool operator==(const Event&) const = default;
};

// Answers every host method except those listed as missing; records the found ones.
class RecordingHost : public Host {
 public:
  std::set<std::string> missing;
  std::vector<std::string> calls;  // "METHOD" or "METHOD ARG"
  std::vector<std::string> signatures;

  bool callStaticVoid(std::string_view, std::string_view method, std::string_view signature,
                      std::span<const std::string> args) override {
    if (missing.count(std::string(method))) return false;
    std::string line(method);
    for (const std::string& a : args) line += " " + a;
    calls.push_back(line);
    signatures.push_back(std::string(signature));
    return true;
  }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// A stand-in scene for a code that registers itself like a real screen would.
inline std::unique_ptr<eng::Scene> stubScene(const std::string& name) {
  auto scene = eng::Scene::create();
  auto layer = eng::Layer::create();
  layer->name = name;
  trace::emit("scene", name);
  scene->addChild(std::move(layer));
  return scene;
}

// 2027-01-04 (a Monday) 10:00 on the local calendar.
inline constexpr LocalSeconds kTestLocalStart = 20822 * kSecondsPerDay + 10 * 3600;

class AppFixture : public ::testing::Test {
 public:
  // Tests of the portrait layout stand for a host that allows portrait, so by default a
  // tall frame gets the portrait design; pass false for the app's landscape hosts.
  explicit AppFixture(eng::Size frame = {1024, 768}, bool hostAllowsPortrait = true)
      : headless(options(frame, hostAllowsPortrait)) {
    resetGlobals();
    forgetPlayDiary();
    // A fixed local time far from midnight, so a day's play never splits by chance.
    setLocalClockStart(kTestLocalStart);
    clearRoutes();
    setHost(&host);
    trace::setSink([this](const std::string& kind, const std::string& details) {
      events.push_back({headless.now(), kind, details});
    });
  }
  ~AppFixture() override {
    trace::setSink(nullptr);
    setHost(nullptr);
    clearRoutes();
    resetGlobals();
    forgetPlayDiary();
    setLocalClockStart(std::nullopt);
  }

  static eng::Headless::Options options(eng::Size frame, bool hostAllowsPortrait) {
    eng::Headless::Options o;
    o.frame = frame;
    o.hostAllowsPortrait = hostAllowsPortrait;
    return o;
  }

  // Stub scenes named "Scene<code>" for each code.
  void registerStubs(std::initializer_list<SceneCode> codes) {
    for (SceneCode c : codes)
      registerScene(c, [c] { return stubScene("Scene" + std::to_string(c)); });
  }

  std::vector<Event> ofKind(const std::string& kind) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  std::optional<double> firstTime(const std::string& kind, const std::string& details) const {
    for (const Event& e : events)
      if (e.kind == kind && e.details == details) return e.time;
    return std::nullopt;
  }

  eng::Headless headless;
  RecordingHost host;
  std::vector<Event> events;
};

}  // namespace pp::testing
