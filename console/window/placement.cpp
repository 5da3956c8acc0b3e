/*
 * Fits the frame into a window: screen_area takes the largest centred 4:3 area, and place_frame
 * scales the frame on it by the largest whole factor or, below scale 1, shrinks it to the limiting
 * side.
 */
#include "console/window/placement.h"

#include <algorithm>

namespace con {

Area screen_area(int w, int h) {
    Area a;
    // A 1000x600 window gives 3000 > 2400, so height limits: an 800x600 area at x 100.
    if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
        a.h = h;
        a.w = static_cast<int>(static_cast<long>(h) * 4 / 3);
    } else {
        a.w = w;
        a.h = static_cast<int>(static_cast<long>(w) * 3 / 4);
    }
    a.x = (w - a.w) / 2;
    a.y = (h - a.h) / 2;
    return a;
}

Area place_frame(int w, int h, int fw, int fh) {
    const Area a = screen_area(w, h);
    Area f;
    if (fw <= 0 || fh <= 0) return f;
    const int k = std::min(a.w / fw, a.h / fh);
    if (k >= 1) {
        f.w = fw * k;
        f.h = fh * k;
    } else if (static_cast<long>(a.w) * fh < static_cast<long>(a.h) * fw) {
        f.w = a.w;
        f.h = static_cast<int>(static_cast<long>(a.w) * fh / fw);
    } else {
        f.h = a.h;
        f.w = static_cast<int>(static_cast<long>(a.h) * fw / fh);
    }
    f.x = a.x + (a.w - f.w) / 2;
    f.y = a.y + (a.h - f.h) / 2;
    return f;
}

}  // namespace con
