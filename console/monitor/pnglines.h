// A part of a frame as a PNG's image data: its lines packed to the depth
// the picture needs and deflated, by libdeflate where the build has it and
// the lines fit in memory, else by zlib a line at a time. A picture drawn a
// band at a time hands its lines to a LineDeflater as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/monitor/render.h"

namespace con::pngdata {

// A picture of colours of its own (a frame's `rgb`) is written as three
// bytes a pixel, which the code counts as a depth of 24 bits.
constexpr int rgb_depth = 24;

// A part of a frame: columns x to x + width, lines y to y + height.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// How hard the lines are packed: a snapshot is taken while the program
// runs, so it is quick; a picture to keep is packed hard.
enum class Effort { quick, hard };

// The bytes of the PNG lines of `height` lines `width` pixels wide at `depth`
// bits, each starting with its filter byte.
std::size_t raw_size(std::size_t width, std::size_t height, int depth);

// Packed lines (filter byte first) deflated as one zlib stream, the packed
// bytes handed to `out` in pieces. Lines of at most `raw` bytes in all are
// held and packed by libdeflate at the end, where the build has it (faster
// and smaller); more go to zlib as they come, so only its window is held.
class LineDeflater {
public:
    using Out = std::function<bool(std::string_view)>;
    LineDeflater(std::size_t raw, Effort effort, Out out);
    ~LineDeflater();
    LineDeflater(const LineDeflater&) = delete;
    LineDeflater& operator=(const LineDeflater&) = delete;
    // False once the packing or `out` failed.
    bool put(const uint8_t* line, std::size_t n);
    bool finish();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The PNG lines of the part `r` of `f`, each pixel `scale` times larger each
// way, `depth` bits a pixel, each handed to `put` (`scale` times) with its
// filter byte. False as soon as `put` is.
bool pack_lines(const Frame& f, Rect r, int scale, int depth,
                const std::function<bool(const uint8_t*, std::size_t)>& put);

// Appends to `out` the part `r` of `f` as PNG image data. False when the
// packing fails.
bool image_data(const Frame& f, Rect r, int scale, int depth, Effort effort, std::string& out);

}  // namespace con::pngdata
