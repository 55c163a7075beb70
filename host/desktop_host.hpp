#pragma once
// The desktop stand-in for the host activity: answers the eight host methods by name
// and signature, simulates (or leaves out) the ad service, asks or answers the
// leave/exit popup, copies snapshots into the user's pictures folder and opens the
// store pages. Every call-back into the app is queued to the next frame through the
// director's game-thread queue, so none runs inside the call that caused it.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bridge/host.hpp"
#include "engine/hooks.hpp"

namespace pp {

enum class AdMode {
  Off,    // no ad service: a request is answered ready at once, showing shows nothing
  Sim,    // simulated: ads load in readySeconds; a full-window card; a banner strip
  Never,  // a service that never fills a request
};

struct AdSettings {
  AdMode mode = AdMode::Off;
  double readySeconds = 1.0;  // Sim: from a request to the ad (or banner) being ready
};

// "off", "sim", "sim:S" (S ≥ 0 seconds), "never"; nothing for anything else.
std::optional<AdSettings> parseAdSettings(std::string_view text);

enum class PopupMode {
  Ask,      // the app's Stay / Leave question, answered by a touch, a key or answerPopup
  Confirm,  // every popup is confirmed on the next frame
  Cancel,   // every popup is cancelled
};

// "ask", "confirm", "cancel"; nothing for anything else.
std::optional<PopupMode> parsePopupMode(std::string_view text);

class DesktopHost : public Host {
 public:
  // How long the simulated full-screen ad stays, and the simulated banner's height.
  static constexpr double kAdCardSeconds = 2.0;
  static constexpr float kBannerHeight = 90.f;

  struct Options {
    AdSettings ads;
    PopupMode popup = PopupMode::Ask;
    // An asked popup shows the Stay / Leave question over the scene (which holds still
    // until it is answered). Without it the popup only waits for answerPopup.
    bool showQuestion = false;
    // The folder the gallery and share copies go under (into "Pebble Park").
    std::string picturesDir;
    // Store pages; empty: the button does nothing.
    std::string moreAppsUrl;
    std::string rateUrl;
    // Opens an accepted URL; returns false when it could not.
    std::function<bool(const std::string& url)> openUrl;
    // Where the copies and opened pages are reported (one line each); warnings go to stderr.
    std::FILE* messages = stdout;
    // Kiosk: every way out of the app is handed to this with the quit to run once a
    // grown-up agrees (the parents' gate): a window close, and a confirmed exit popup
    // that would end the app. Empty: a close asks the exit popup, a confirmed one quits.
    std::function<void(std::function<void()> quit)> guardQuit;
  };

  // Pictures folder from XDG_PICTURES_DIR (else ~/Pictures; on Windows the Pictures known
  // folder), store pages from
  // PEBBLEPARK_MORE_APPS_URL and PEBBLEPARK_RATE_URL, URLs opened by the system (SDL on
  // Linux, the shell on Windows; host/platform.hpp).
  static Options optionsFromEnvironment();

  explicit DesktopHost(Options options);
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Becomes the app's host and follows scene changes (to keep the simulated banner and
  // ad card on screen). Call after the director is set up (a Headless resets it).
  void install();

  bool callStaticVoid(std::string_view classPath, std::string_view method,
                      std::string_view signature, std::span<const std::string> args) override;

  // An asked popup waiting for its answer.
  bool popupPending() const;
  // Answers the pending popup (as its question's buttons do) and takes the question
  // down: leave queues callBackOnKeyBack for the next frame. False when no popup was
  // pending.
  bool answerPopup(bool leave);
  // Simulated ad requests still waiting for their time: at most one per kind (banner,
  // full-screen), as a newer request drops the one it supersedes.
  int waitingAdRequests() const;

  // The window asked to close (its close button, Alt+F4, Ctrl+Q): asks the title
  // screen's Stay / Leave popup, whose Leave ends the app from any screen; with
  // guardQuit, hands it the quit instead.
  void requestClose();

  // The scale the banner squeezes a scene to: the scene scales about its centre, so the
  // strip at the bottom needs twice its height taken off the design height.
  static float bannerScaleRatio(float designHeight);

  struct State;

 private:
  void requestBannerAd();
  void requestNewInterstitial();
  void showFullScreenAd();
  void exitGameAdPopup();
  void askPopup(bool quits);
  void showQuestion();
  void copyToPictures(const std::string& fileName, const char* what);
  void openStorePage(const std::string& url, const char* what);

  Options options_;
  std::shared_ptr<State> state_;
  bool installed_ = false;
  eng::Subscription shown_;
  eng::Subscription popped_;
};

// A name the host accepts from outside input: a plain file name, no path.
bool isPlainFileName(std::string_view name);
// An http:// or https:// URL with a host part and no spaces or control characters.
bool isWebUrl(std::string_view url);

}  // namespace pp
