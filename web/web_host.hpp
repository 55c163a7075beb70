#pragma once
// The browser stand-in for the host activity: the desktop host's contract, with the page
// in place of the desktop's dialogs, folders and browser. Ads behave as on the desktop
// (`--ads off` by default: a request is answered ready at once, nothing is shown); the
// leave/exit popup is the app's own Stay / Leave question, drawn on the page's canvas as
// in a desktop window; a gallery save or a share hands the
// PNG to the page, which offers it as a download (or to the Web Share API where the
// browser has it); store pages open in a new tab, only the configured http(s) addresses.
// The page's own script (web/site/pebblepark-page.js) answers through the pp_web_*
// functions below.

#include <string>

#include "host/desktop_host.hpp"

namespace pp::web {

class WebHost : public DesktopHost {
 public:
  // Where the desktop host's copies land before they go to the page (in memory).
  static constexpr const char* kPicturesDir = "/pictures";

  explicit WebHost(Options options);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  bool callStaticVoid(std::string_view classPath, std::string_view method,
                      std::string_view signature, std::span<const std::string> args) override;

  // The page has fetched (or given up on) every picture not loaded at the start.
  void assetsFetched();

 private:
  static Options forPage(Options options);
  void handToPage(bool share);

  // Without an ad service the full-screen ad is "ready" only once the pictures are all
  // there: the loading screen that waits for it (title to picker) waits for them, so no
  // game after it draws a picture still on its way.
  bool holdAdsForAssets_;
  bool assetsFetched_ = false;
  bool adRequestWaiting_ = false;
};

// The app opened the scene `name`: the page shows what belongs to it (the parents' and
// settings screens say whether the app is ready for offline play).
void sceneShown(const std::string& name);

}  // namespace pp::web

// Called by the page's script.
extern "C" {
// 1 when the engine draws the sharp picture set (a dense screen), else 0.
int pp_web_sharp_pictures();
// The browser's back gesture: the back key, pressed and released.
void pp_web_back();
// Every picture fetched after the start has arrived or failed.
void pp_web_assets_fetched();
// Every sound fetched after the start has arrived or failed: the audio may start.
void pp_web_sounds_fetched();
}
