#include "console/window/placement.h"

#include <gtest/gtest.h>

namespace {

using con::Area;

TEST(WindowPlacement, WholeFactorsOnAFourByThreeAreaCentredInBlack) {
    struct Case {
        int window_w, window_h, frame_w, frame_h;
        Area want;
    };
    const Case cases[] = {
        {720, 540, 720, 400, {0, 70, 720, 400}},        // text mode at its own size
        {720, 540, 640, 480, {40, 30, 640, 480}},       // mode 12h
        {720, 540, 320, 200, {40, 70, 640, 400}},       // mode 13h doubled
        {1440, 1080, 720, 400, {0, 140, 1440, 800}},    // twice the base window
        {1920, 1080, 320, 200, {320, 140, 1280, 800}},  // wide: the 4:3 area sets the factor
        {1920, 1080, 720, 400, {240, 140, 1440, 800}},
        {1000, 1200, 640, 480, {180, 360, 640, 480}},  // tall: black above and below
        {719, 539, 720, 400, {0, 70, 718, 398}},       // too small for scale 1: shrunk to fit
        {400, 300, 640, 480, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        const Area a = con::place_frame(c.window_w, c.window_h, c.frame_w, c.frame_h);
        EXPECT_EQ(a, c.want) << c.frame_w << "x" << c.frame_h << " in " << c.window_w << "x"
                             << c.window_h << ": got " << a.x << "," << a.y << " " << a.w << "x"
                             << a.h;
    }
}

}  // namespace
