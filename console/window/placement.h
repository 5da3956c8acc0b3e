// Where the frame goes in the window: on the largest 4:3 area that fits, at the
// largest whole scale that fits on it, centred, with black all round. A window
// too small even for scale 1 gets the frame shrunk to fit.
#pragma once

namespace con {

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Area&) const = default;
};

Area screen_area(int window_w, int window_h);
Area place_frame(int window_w, int window_h, int frame_w, int frame_h);

}  // namespace con
