#pragma once
// What the window's drawing layer does on top of SDL, and what it leaves to SDL: the one
// list to read before changing any of it. The files named here hold the details.
//
// Why it exists. SDL's software renderer (a window without a GPU, the browser without
// WebGL) draws every scaled picture through its bilinear blitter and every turned one
// through its general triangle path, each pixel with every check on. Redrawn whole at
// 60 frames a second that is most of a core for the title alone. The layer makes such a
// frame cheap without changing a pixel of it where pixels are compared. Headless
// pictures (screenshots: SoftwareCanvas) take none of it but the unblended opaque
// pictures below: SDL draws them whole.
//
// [x]: holds. [ ]: does not, and why.
//
// Drawn by the engine itself, and when:
// [x] Nothing at all when a frame equals the last one drawn (FrameDiff, dirty_redraw):
//     on every renderer.
// [x] Only the boxes that changed, on a renderer that keeps its pixels between frames
//     (keepsPixelsBetweenFrames: SDL's "software" renderer with target textures); else,
//     or when the changes pass 60 % of the screen, the whole frame on black
//     (dirty_redraw). The boxes are composed on a scratch target and copied back, or on
//     the screen itself when no quad drawn whole can spill out of them.
// [x] A blended picture with clear margins (Texture::trimmed) changes only the pixels
//     within a texel and two pixels of its kept part: its box ends there (dirty_redraw,
//     visiblePart). A scaled upright picture whose colours, part and whole-pixel place
//     and size stayed draws the same pixels and counts as unchanged, outside the queue's
//     clips (FrameDiff::SameDrawn, StretchCache::drawsAlike).
// [x] An opaque one-colour upright rectangle inside a changed box: filled, cut to the
//     box (dirty_redraw, fillsWithOneColour).
// [x] What lies beneath a later kept copy's fully opaque pixels at full opacity (a
//     jelly's body over the background) is not drawn in a changed box composed on the
//     screen: the quads before it draw in the box round that rectangle (dirty_redraw,
//     CoverFinder; StretchCache::covers).
// [x] A translucent one-colour upright rectangle (a veil, a fade) on the window's own
//     surface: blended by the engine in SDL's arithmetic for its stretched white pixel,
//     cut to any box (stretch_cache, StretchCache::blendsFill). On a target texture, or
//     with no surface given (drawsOn), SDL draws it.
// [x] A kept stretch tinted and blended onto the window's surface: blended by the
//     engine (blit_arithmetic, TintedBlend), four pixels at once on x86; so are a
//     translucent fill's white pixels and a size the engine samples before it is kept
//     (tinted, or untinted RGBA32 through SwappedPixelAlpha).
// [x] An opaque kept copy in the window surface's own format: copied by the rows' bytes.
// [x] An untinted RGBA32 kept stretch at full opacity with soft edges, on the window's
//     surface: blended by the engine in the arithmetic of SDL's blitter for swapped red
//     and blue (blit_arithmetic, SwappedPixelAlpha), four pixels at once on x86.
// [x] A scaled upright picture shown at more than one size, at a size not kept yet:
//     stretched by the engine from the picture's pixels, read once, in SDL's x86 linear
//     stretch arithmetic, only inside the area and clip it can show in
//     (stretch_cache, LinearStretch); x86 with SSE2 only, elsewhere SDL stretches it.
// [x] A turned picture, in a window on the software renderer only: sampled by the engine
//     (nearest texel, as the triangles sample) into a box SDL blits, or blended straight
//     into the window's surface in SDL's x86 per-pixel-alpha arithmetic (BlendOver)
//     (turned_pictures). Never for a headless picture.
//
// Left to SDL:
// [x] Every triangle (SDL_RenderGeometry through SdlDrawSink): clipped quads, mirrored
//     quads (as a fan of four), pictures of more than one colour at their corners,
//     anything the lists above do not take.
// [x] Making a kept stretch: SDL stretches the picture's part once, unblended and white,
//     onto a target of that size; the engine keeps what SDL wrote (stretch_cache).
// [x] Copying kept stretches (but those onto the window's surface above), the scratch
//     copy back, the sampled turned boxes: SDL's one-to-one blits (SDL_RenderCopy).
// [x] The clip rectangles, the viewport, presenting.
// [x] An opaque picture at full opacity is handed to SDL unblended (coversExactly in
//     sdl_sink): the same pixels, by SDL's fast path.
//
// Exact to the byte, and the tests that prove it:
// [x] Changed boxes equal a full redraw, on every screen and game, the break, settings
//     and report screens included, in RGBA32 and a window's XRGB
//     (tests/games/dirty_redraw_test.cpp).
// [x] Kept, sampled and tinted stretches and translucent fills equal SDL's own drawing,
//     inside the window, past its edge and with bars round the frame
//     (tests/engine/kept_stretch_test.cpp).
// [x] The row blends equal their one-pixel forms, and the swapped one SDL's own blit
//     (tests/engine/blit_arithmetic_test.cpp).
// [x] A sampled turned picture blended into the screen equals the blit of its box
//     (tests/engine/turned_pictures_test.cpp).
// [ ] A sampled turned picture is not the triangles' to the last edge pixel: it lands
//     where they put it with the same colours, differing at most along its edges (the
//     same test). That is why only a window turns pictures itself.
// [ ] Exact only to the SDL they follow: SDL 2.26's blitters and x86 stretch
//     (blit_arithmetic names each routine; off x86 SDL stretches and blends the turned
//     boxes itself). A change in SDL shows in the two engine tests above.
//
// Where the kept stretches pay, and where they are used:
// [x] On SDL's software renderer: a stretch kept is a one-to-one copy instead of a
//     bilinear stretch each frame, and can be cut to a changed box where a stretch cannot
//     (it restarts its sampling grid at a clip edge). The title at 1280x720 went from
//     58 % of a core to about 30 % with them (bench/README.md).
// [x] On GL (SDL_RENDER_DRIVER=opengl, or a GPU) they stay in the whole-frame path: the
//     only case measured here, Mesa's software GL under Xvfb, spends less with them
//     (the title at 1280x720 for 8 s, single runs beside other builds: 3.7-4.4 s of CPU
//     in 5 with them, 4.5-5.5 s in 3 without), and a frame looks the same either way. The tinted
//     blends and translucent fills stay off there (no window surface), and the engine's own stretch
//     needs x86 (WebGL: none).
// [ ] Not measured on a GPU, where SDL stretches for nearly nothing and keeping a size
//     reads it back from the GPU once: DirtyRedraw would then need a switch to leave
//     SdlDrawSink without the cache there.
// [x] Memory: the kept copies hold at most six screens of pixels, idle ones give way,
//     and an opaque picture drawn only from its kept copy gives its own pixels back.
//
// Which way a quad is drawn is decided by its shape in the predicates below, one place for
// all of them; what the kept stretches hold (StretchCache::holds, keeps, blendsFill) and
// whether a quad is drawn whole in a changed box (drawnWhole in dirty_redraw.cpp) also
// ask about the frame, and stay with what they ask.

#include "engine/render_queue.hpp"

namespace eng {

// Upright, or turned a quarter: SDL blits such a picture rather than rasterising it.
bool axisAligned(const Quad& q);
// A picture shown upright at exactly its own size is blitted texel for pixel, and a
// clip only cuts the blit without moving its grid: such quads can be clipped.
bool blitsOneToOne(const Quad& q, const Texture* texture);
// One opaque colour on an upright, unmirrored rectangle of at least a pixel a side. SDL
// draws it (its white pixel stretched, times the colour, blended at full opacity) as
// exactly that colour on the whole pixels of the rectangle; filling the rectangle gives
// the same pixels, and a fill cut to a box is exact, where a clipped stretch is not.
bool fillsWithOneColour(const Quad& q, const Texture* texture, BlendMode blend);
// An opaque picture at full opacity leaves nothing of what lies beneath: blending would
// compute the same pixels, more slowly (SDL's blitter has a fast path only without it).
bool coversExactly(const Texture* texture, BlendMode blend, const Quad* quads, int count);
// A quad mirrored along one axis (a negative scale): its corners turn the other way
// round on screen. SDL 2.26's software renderer draws such a two-triangle rectangle
// through a flipped scaled blit that reads outside the picture (and crashes at a
// surface edge); as a fan it takes the general triangle path.
bool isMirrored(const Quad& q);
// Whether SDL draws this quad as a scaled blit that the StretchCache can keep: upright,
// not one to one, one colour at its corners.
bool suitsKeptStretch(const Quad& q, const Texture* texture);
// Whether TurnedPictures can sample the quad: a whole picture on a parallelogram that is
// not upright, in one colour.
bool suitsTurnedSampling(const Quad& q, const Texture* texture);

}  // namespace eng
