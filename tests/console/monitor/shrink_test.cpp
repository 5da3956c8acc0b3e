// Frames shrunk for thumbnails on small frames drawn by hand, one hex digit
// a pixel: the colour most of a block shows, the brighter of two that tie
// whatever order they come in, partial blocks at the edges, and factor 1
// giving the frame back.
#include "console/monitor/shrink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

con::Frame frame(const std::vector<std::string>& rows) {
    con::Frame f;
    f.height = static_cast<int>(rows.size());
    f.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (const char c : row)
            f.pixels.push_back(static_cast<uint8_t>(std::stoi(std::string(1, c), nullptr, 16)));
    return f;
}

TEST(Shrink, EachPixelTheColourMostOfItsBlockShows) {
    const struct {
        std::vector<std::string> in;
        int factor;
        std::vector<std::string> out;
    } cases[] = {
        {{"11", "1F"}, 2, {"1"}},
        {{"F1", "11"}, 2, {"1"}},
        // Two each: the brighter, whichever comes first, whatever its index.
        {{"18", "F1"}, 2, {"1"}},
        {{"1F", "1F"}, 2, {"F"}},
        {{"F1", "F1"}, 2, {"F"}},
        {{"78", "78"}, 2, {"7"}},
        {{"87", "87"}, 2, {"7"}},
        // Green shows brighter than red of the same strength.
        {{"42", "42"}, 2, {"2"}},
        {{"24", "24"}, 2, {"2"}},
        // Four of the darkest beat three of the brightest.
        {{"1F1", "F1F", "717"}, 3, {"1"}},
        // Partial blocks at the right and the bottom, ties among them too.
        {{"11228", "13227", "445C6"}, 2, {"127", "4C6"}},
        // One block larger than the frame.
        {{"9A9"}, 4, {"9"}},
        // Blocks side by side, each its own.
        {{"1122", "1122", "3344", "3344"}, 2, {"12", "34"}},
        // A tie in a block after one of all the same colour: nothing of the
        // block before is counted.
        {{"11FF", "1711"}, 2, {"1F"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(con::shrink_frame(frame(c.in), c.factor), frame(c.out)) << c.in[0];
}

TEST(Shrink, FactorOneGivesTheFrameBack) {
    con::Frame f{7, 5, {}};
    for (int i = 0; i < f.width * f.height; ++i)
        f.pixels.push_back(static_cast<uint8_t>(i * 37 % 256));
    EXPECT_EQ(con::shrink_frame(f, 1), f);
}

}  // namespace
