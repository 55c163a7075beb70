#pragma once
// Which SDL renderer a window gets. GL through a software rasteriser costs a core and
// about 90 MiB for what SDL's software renderer does with a fraction of both, so GL is
// used only where a GPU can run it; SDL_RENDER_DRIVER always wins.

#include <string>

namespace eng {

struct RendererChoice {
  // The SDL render driver to ask for ("software", "opengl", ...); empty: SDL's default.
  std::string driver;
  // Why, in a few words, for --verbose.
  std::string reason;
  // The window's pixels go through SDL's plain framebuffer (no GL libraries loaded).
  bool plainFramebuffer = false;
};

// Decides from the environment and the device nodes alone: nothing is loaded to find out.
// `renderDriverOverride` is SDL_RENDER_DRIVER's value (nullptr when unset),
// `forceSoftwareGl` LIBGL_ALWAYS_SOFTWARE's, `gpuPresent` whether a GPU device node exists.
RendererChoice chooseRenderer(const char* renderDriverOverride, const char* forceSoftwareGl,
                              bool gpuPresent);
// The same from this process's environment and /dev.
RendererChoice chooseRendererHere();

// Applies the choice as SDL hints; call before the window is created.
void applyRendererChoice(const RendererChoice& choice);

}  // namespace eng
