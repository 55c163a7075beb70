#include "host/desktop_host.hpp"

#include <SDL.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/globals.hpp"
#include "app/trace.hpp"
#include "bridge/bridge_class.hpp"
#include "bridge/entry_points.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/files.hpp"
#include "engine/layers.hpp"
#include "engine/number_text.hpp"
#include "engine/platform.hpp"
#include "engine/translations.hpp"
#include "host/leave_question.hpp"
#include "host/overlays.hpp"
#include "host/pictures.hpp"
#include "host/platform.hpp"

namespace pp {

namespace {

constexpr const char* kGalleryFolder = "Pebble Park";

void warn(const std::string& text) {
  std::fprintf(stderr, "warning: %s\n", text.c_str());
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

// Shared with the queued call-backs and the scene hooks, so none of them outlives what
// it points at; `active` goes false when the host goes.
struct DesktopHost::State {
  bool active = true;
  AdSettings ads;
  bool adLoaded = false;
  // The latest request of each kind; a waiter for an older one is dropped.
  unsigned request = 0;  // full-screen
  unsigned bannerRequest = 0;
  int waiting = 0;  // waiters still polling
  bool bannerShown = false;
  double cardUntil = -1;
  bool popupPending = false;
  bool popupQuits = false;  // the pending popup ends the app from any screen (a close)
  std::function<void(std::function<void()>)> guardQuit;
};

namespace {

using State = DesktopHost::State;

void addOverlays(const State& state, eng::Scene* scene) {
  if (!state.active || !scene) return;
  if (state.bannerShown && !overlays::findChild(*scene, overlays::kBannerName))
    scene->addChild(overlays::makeBanner(DesktopHost::kBannerHeight))->pin();
  const bool cardOn = state.cardUntil > eng::director().time() + eng::kTimeEpsilon;
  if (cardOn && !overlays::findChild(*scene, overlays::kAdCardName))
    scene->addChild(overlays::makeAdCard(state.cardUntil))->pin();
}

using RequestKind = unsigned State::*;

void pollUntilDue(std::shared_ptr<State> state, RequestKind kind, unsigned id, double at,
                  int frames, std::function<void()> fn) {
  eng::director().runOnGameThread(
      [state = std::move(state), kind, id, at, frames, fn = std::move(fn)]() mutable {
        if (!state->active) return;
        if ((*state).*kind != id) {  // superseded: dropped, so the cost per frame stays flat
          --state->waiting;
          return;
        }
        if (frames > 1 || eng::director().time() + eng::kTimeEpsilon < at) {
          pollUntilDue(std::move(state), kind, id, at, frames - 1, std::move(fn));
          return;
        }
        --state->waiting;
        fn();
      });
}

// A new request of the kind: runs `fn` from the game-thread queue at the first frame
// start whose clock reaches `at`, but not before `frames` frames have started (polled
// once per frame), unless a newer request of the kind comes first.
void whenDue(std::shared_ptr<State> state, RequestKind kind, double at, int frames,
             std::function<void()> fn) {
  const unsigned id = ++((*state).*kind);
  ++state->waiting;
  pollUntilDue(std::move(state), kind, id, at, frames, std::move(fn));
}

constexpr int kPopupQuitsApp = -1;  // keyBackPopupAction on the title screen

// A confirmed popup, on the next frame: a close ends the app, the exit popup calls back
// into the app. Either way, a guard sees every quit first.
void queueLeave(std::shared_ptr<State> state, bool quits) {
  eng::director().runOnGameThread([state = std::move(state), quits] {
    if (!state->active) return;
    const bool endsApp = quits || keyBackPopupAction == kPopupQuitsApp;
    std::function<void()> leave = quits ? std::function<void()>([] { eng::director().end(); })
                                        : std::function<void()>(callBackOnKeyBack);
    if (endsApp && state->guardQuit)
      state->guardQuit(std::move(leave));
    else
      leave();
  });
}

// Leave ends the app: a close asked it, or the title screen did.
bool quitsApp(const State& state) {
  return state.popupQuits || keyBackPopupAction == kPopupQuitsApp;
}

// The pending popup's answer, from its question, a script or the self-player.
bool answer(const std::shared_ptr<State>& state, bool leave) {
  if (!state->popupPending) return false;
  state->popupPending = false;
  if (dynamic_cast<LeaveQuestion*>(eng::director().overlay())) eng::director().removeOverlay();
  if (leave) queueLeave(state, state->popupQuits);
  return true;
}

}  // namespace

std::optional<AdSettings> parseAdSettings(std::string_view text) {
  if (text == "off") return AdSettings{AdMode::Off, 0};
  if (text == "never") return AdSettings{AdMode::Never, 0};
  if (text == "sim") return AdSettings{AdMode::Sim, 1.0};
  if (!text.starts_with("sim:")) return std::nullopt;
  const std::string_view number = text.substr(4);
  double seconds = 0;
  if (!eng::readNumber(number, seconds) || !std::isfinite(seconds) || seconds < 0)
    return std::nullopt;
  return AdSettings{AdMode::Sim, seconds};
}

std::optional<PopupMode> parsePopupMode(std::string_view text) {
  if (text == "ask") return PopupMode::Ask;
  if (text == "confirm") return PopupMode::Confirm;
  if (text == "cancel") return PopupMode::Cancel;
  return std::nullopt;
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

bool isWebUrl(std::string_view url) {
  std::size_t rest = 0;
  if (startsWithNoCase(url, "https://"))
    rest = 8;
  else if (startsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  if (rest >= url.size() || url[rest] == '/') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

DesktopHost::Options DesktopHost::optionsFromEnvironment() {
  Options o;
  o.picturesDir = eng::platform::utf8FromPath(platform::picturesFolder());
  o.moreAppsUrl = environment("PEBBLEPARK_MORE_APPS_URL");
  o.rateUrl = environment("PEBBLEPARK_RATE_URL");
  o.openUrl = platform::openWebPage;
  return o;
}

DesktopHost::DesktopHost(Options options)
    : options_(std::move(options)), state_(std::make_shared<State>()) {
  state_->ads = options_.ads;
  state_->guardQuit = options_.guardQuit;
  if (options_.picturesDir.empty())
    options_.picturesDir = eng::platform::utf8FromPath(platform::picturesFolder());
}

DesktopHost::~DesktopHost() {
  state_->active = false;
  if (state_->popupPending && dynamic_cast<LeaveQuestion*>(eng::director().overlay()))
    eng::director().removeOverlay();
  if (installed_ && host() == this) setHost(nullptr);
}

void DesktopHost::install() {
  setHost(this);
  installed_ = true;
  eng::Director& d = eng::director();
  // Added after the trace's hooks, so its lines come first.
  shown_ = d.onSceneShown([state = state_](eng::Scene* scene) { addOverlays(*state, scene); });
  popped_ =
      d.onScenePopped([state = state_] { addOverlays(*state, eng::director().runningScene()); });
}

float DesktopHost::bannerScaleRatio(float designHeight) {
  return (designHeight - 2 * kBannerHeight) / designHeight;
}

bool DesktopHost::callStaticVoid(std::string_view classPath, std::string_view method,
                                 std::string_view signature, std::span<const std::string> args) {
  using Args = std::span<const std::string>;
  struct Method {
    std::string_view name;
    std::string_view signature;
    std::size_t arguments;
    void (*run)(DesktopHost&, Args);
  };
  static const Method kMethods[] = {
      {"requestBannerAd", "()V", 0, [](DesktopHost& h, Args) { h.requestBannerAd(); }},
      {"requestNewInterstitial", "()V", 0,
       [](DesktopHost& h, Args) { h.requestNewInterstitial(); }},
      {"ShowFullScreenAd", "()V", 0, [](DesktopHost& h, Args) { h.showFullScreenAd(); }},
      {"saveToGallary", "(Ljava/lang/String;)V", 1,
       [](DesktopHost& h, Args a) { h.copyToPictures(a[0], "saved to the gallery"); }},
      {"openShare", "()V", 0,
       [](DesktopHost& h, Args) { h.copyToPictures(kShareImageFile, "shared"); }},
      {"moreApps", "()V", 0,
       [](DesktopHost& h, Args) { h.openStorePage(h.options_.moreAppsUrl, "more apps"); }},
      {"RateUs", "()V", 0,
       [](DesktopHost& h, Args) { h.openStorePage(h.options_.rateUrl, "rate us"); }},
      {"exitGameAdPopup", "()V", 0, [](DesktopHost& h, Args) { h.exitGameAdPopup(); }},
  };
  if (classPath != hostActivityClassPath()) return false;
  for (const Method& m : kMethods) {
    if (m.name != method || m.signature != signature || m.arguments != args.size()) continue;
    trace::emit("host", args.empty() ? std::string(method) : std::string(method) + " " + args[0]);
    m.run(*this, args);
    return true;
  }
  return false;
}

void DesktopHost::requestBannerAd() {
  if (state_->ads.mode != AdMode::Sim) return;
  // The banner "loads" like the full-screen ad, and never before the frame after next:
  // the screen asking for it is still being made, and the scene change that shows it
  // takes effect after the next frame's queued work.
  constexpr int kSettledFrames = 2;
  const float ratio = bannerScaleRatio(eng::director().designSize().height);
  whenDue(state_, &State::bannerRequest, eng::director().time() + state_->ads.readySeconds,
          kSettledFrames, [state = state_, ratio] {
            state->bannerShown = true;
            addOverlays(*state, eng::director().runningScene());
            callScaleMyView(ratio);
          });
}

void DesktopHost::requestNewInterstitial() {
  State& s = *state_;
  s.adLoaded = false;
  switch (s.ads.mode) {
    case AdMode::Off:
      eng::director().runOnGameThread([state = state_] {
        if (state->active) callCheckFullScreenAdStatus();
      });
      break;
    case AdMode::Sim:
      whenDue(state_, &State::request, eng::director().time() + s.ads.readySeconds, 1,
              [state = state_] {
                state->adLoaded = true;
                callCheckFullScreenAdStatus();
              });
      break;
    case AdMode::Never:
      break;
  }
}

void DesktopHost::showFullScreenAd() {
  State& s = *state_;
  if (s.ads.mode != AdMode::Sim || !s.adLoaded) return;
  s.adLoaded = false;
  s.cardUntil = eng::director().time() + kAdCardSeconds;
  addOverlays(s, eng::director().runningScene());
}

void DesktopHost::exitGameAdPopup() {
  askPopup(false);
}

void DesktopHost::requestClose() {
  if (state_->guardQuit) {
    state_->guardQuit([] { eng::director().end(); });
    return;
  }
  askPopup(true);
}

void DesktopHost::askPopup(bool quits) {
  switch (options_.popup) {
    case PopupMode::Confirm:
      queueLeave(state_, quits);
      break;
    case PopupMode::Cancel:
      break;
    case PopupMode::Ask:
      if (state_->popupPending) {
        // The popup already open answers this one too; a close makes its Leave a quit.
        state_->popupQuits = state_->popupQuits || quits;
        if (auto* q = dynamic_cast<LeaveQuestion*>(eng::director().overlay()))
          q->setQuits(quitsApp(*state_));
        break;
      }
      state_->popupPending = true;
      state_->popupQuits = quits;
      if (options_.showQuestion) showQuestion();
      break;
  }
}

void DesktopHost::showQuestion() {
  // The question answers through the host, as a script's confirm or cancel does; it
  // holds the state, not the host, so a late answer after the host went is a no-op.
  std::weak_ptr<State> weak = state_;
  auto answerWith = [weak](bool leave) {
    return [weak, leave] {
      if (auto state = weak.lock(); state && state->active) answer(state, leave);
    };
  };
  eng::director().showOverlay(
      LeaveQuestion::create(quitsApp(*state_), {answerWith(false), answerWith(true)}));
}

bool DesktopHost::popupPending() const {
  return state_->popupPending;
}

int DesktopHost::waitingAdRequests() const {
  return state_->waiting;
}

bool DesktopHost::answerPopup(bool leave) {
  return answer(state_, leave);
}

void DesktopHost::copyToPictures(const std::string& fileName, const char* what) {
  if (!isPlainFileName(fileName)) {
    warn("refused the file name \"" + fileName + "\": a plain file name is needed");
    return;
  }
  std::string error;
  const auto copied = pictures::copyUnique(
      eng::platform::pathFromUtf8(eng::files().writablePath() + fileName),
      eng::platform::pathFromUtf8(options_.picturesDir) / kGalleryFolder, error);
  if (!copied) {
    warn(std::string(what) + ": " + error);
    return;
  }
  std::fprintf(options_.messages, "%s: %s\n", what, eng::platform::utf8FromPath(*copied).c_str());
  std::fflush(options_.messages);
}

void DesktopHost::openStorePage(const std::string& url, const char* what) {
  if (url.empty()) return;
  if (!isWebUrl(url)) {
    warn(std::string(what) + ": not an http:// or https:// address: " + url);
    return;
  }
  if (!options_.openUrl || !options_.openUrl(url)) {
    warn(std::string(what) + ": cannot open " + url);
    return;
  }
  std::fprintf(options_.messages, "%s: %s\n", what, url.c_str());
  std::fflush(options_.messages);
}

}  // namespace pp
