#pragma once
// The frame statistics in the bottom-left corner: frames per second and draw calls,
// written with a tiny built-in bitmap font so that no font file is needed.

#include "engine/render_queue.hpp"

namespace eng {

// Appends the overlay's quads in pixel space, above everything else in the queue.
void appendStatsOverlay(RenderQueue& queue, const Viewport& viewport, double fps, int drawCalls);

}  // namespace eng
