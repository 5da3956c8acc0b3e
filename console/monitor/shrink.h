// Frames made smaller for a thumbnail without new colours: each pixel of the
// small frame is one of the VGA colours its block of the large one shows, so
// the picture keeps its palette exactly instead of blending neighbours into
// shades the art never had.
#pragma once

#include "console/monitor/render.h"

namespace con {

// `f` shrunk `factor` times each way (a partial block at the right or bottom
// edge counts as a whole one). A pixel takes the colour most of its block
// shows; where two tie, the brighter, so that a one-dot stroke of a letter on
// a dark ground survives the halving.
Frame shrink_frame(const Frame& f, int factor);

}  // namespace con
