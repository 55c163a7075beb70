#include "web/web_host.hpp"

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/trace.hpp"
#include "bridge/entry_points.hpp"
#include "engine/backend/desktop.hpp"
#include "engine/director.hpp"
#include "engine/texture.hpp"

namespace pp::web {

namespace {

WebHost* pageHost = nullptr;

// clang-format off
EM_JS(void, offerPicture, (const char* name, const unsigned char* bytes, int size, int share), {
  if (Module.ppOfferPicture)
    Module.ppOfferPicture(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size), !!share);
});
// With noopener the page gets no handle back, so a blocked tab cannot be told apart.
EM_JS(void, openInNewTab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
EM_JS(void, tellPageScene, (const char* name), {
  if (Module.ppSceneShown) Module.ppSceneShown(UTF8ToString(name));
});
// clang-format on

std::vector<unsigned char> readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

WebHost::WebHost(Options options)
    : DesktopHost(forPage(options)), holdAdsForAssets_(options.ads.mode == AdMode::Off) {
  pageHost = this;
}

WebHost::~WebHost() {
  if (pageHost == this) pageHost = nullptr;
}

DesktopHost::Options WebHost::forPage(Options options) {
  options.picturesDir = kPicturesDir;
  options.openUrl = [](const std::string& url) {
    openInNewTab(url.c_str());
    return true;
  };
  return options;
}

bool WebHost::callStaticVoid(std::string_view classPath, std::string_view method,
                             std::string_view signature, std::span<const std::string> args) {
  if (method == "requestNewInterstitial" && holdAdsForAssets_ && !assetsFetched_ &&
      classPath == hostActivityClassPath() && signature == "()V" && args.empty()) {
    trace::emit("host", std::string(method));
    adRequestWaiting_ = true;
    return true;
  }
  if (!DesktopHost::callStaticVoid(classPath, method, signature, args)) return false;
  if (method == "saveToGallary")
    handToPage(false);
  else if (method == "openShare")
    handToPage(true);
  return true;
}

// The desktop host has copied the picture into the pictures folder under a fresh name;
// the page gets every picture there, and the copy goes.
void WebHost::handToPage(bool share) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(kPicturesDir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::vector<unsigned char> bytes = readAll(entry.path());
    const std::string name = entry.path().filename().string();
    offerPicture(name.c_str(), bytes.data(), static_cast<int>(bytes.size()), share ? 1 : 0);
    fs::remove(entry.path(), ec);
  }
}

void WebHost::assetsFetched() {
  assetsFetched_ = true;
  if (!adRequestWaiting_) return;
  adRequestWaiting_ = false;
  eng::director().runOnGameThread([] { callCheckFullScreenAdStatus(); });
}

void sceneShown(const std::string& name) {
  tellPageScene(name.c_str());
}

}  // namespace pp::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void pp_web_assets_fetched() {
  if (pp::web::pageHost) pp::web::pageHost->assetsFetched();
}

EMSCRIPTEN_KEEPALIVE int pp_web_sharp_pictures() {
  return eng::textures().pictureScale() > 1.f ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void pp_web_sounds_fetched() {
  eng::soundFilesArrived();
}

EMSCRIPTEN_KEEPALIVE void pp_web_back() {
  using Kind = eng::Director::InputEvent::Kind;
  eng::director().postInput({Kind::KeyPressed, 0, {}, eng::KeyCode::Back});
  eng::director().postInput({Kind::KeyReleased, 0, {}, eng::KeyCode::Back});
}

}  // extern "C"
