#include "engine/backend/renderer_choice.hpp"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace eng {

namespace {

// Mesa renders on a GPU only through a DRM node; the other vendors' drivers have their own.
bool gpuDeviceNodePresent() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* node : {"/dev/nvidia0"})
    if (fs::exists(node, ec) && ::access(node, R_OK | W_OK) == 0) return true;
  fs::directory_iterator it("/dev/dri", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if ((name.starts_with("renderD") || name.starts_with("card")) &&
        ::access(it->path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

bool truthy(const char* v) {
  return v && *v && std::string(v) != "0" && std::string(v) != "false";
}

}  // namespace

RendererChoice chooseRenderer(const char* renderDriverOverride, const char* forceSoftwareGl,
                              bool gpuPresent) {
  if (renderDriverOverride && *renderDriverOverride)
    return {renderDriverOverride, "SDL_RENDER_DRIVER", false};
  if (truthy(forceSoftwareGl)) return {"software", "LIBGL_ALWAYS_SOFTWARE is set", true};
  if (!gpuPresent) return {"software", "no GPU device: GL would be a software rasteriser", true};
  return {"", "a GPU device is present", false};
}

RendererChoice chooseRendererHere() {
  return chooseRenderer(std::getenv("SDL_RENDER_DRIVER"), std::getenv("LIBGL_ALWAYS_SOFTWARE"),
                        gpuDeviceNodePresent());
}

void applyRendererChoice(const RendererChoice& choice) {
  if (!choice.driver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, choice.driver.c_str());
  if (choice.plainFramebuffer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace eng
