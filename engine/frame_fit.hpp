#pragma once
// How a landscape design meets a frame wider than tall.

namespace eng {

// Box: in the largest centred box of the letterbox aspect, with the design space around
// the box shown too, so the design keeps its shape on every frame. Window: stretched to
// the whole frame. A frame not wider than tall is letterboxed either way.
enum class FrameFit { Box, Window };

}  // namespace eng
