#include "host/platform.hpp"

#include <SDL.h>

#include "host/desktop_host.hpp"
#include "host/pictures.hpp"

namespace pp::platform {

std::filesystem::path picturesFolder() {
  return pictures::defaultFolder();
}

bool openWebPage(const std::string& url) {
  return isWebUrl(url) && SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace pp::platform
