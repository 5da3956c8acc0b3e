// The text viewer's two passes over any bytes: the grid is an exact-size
// heap block, so AddressSanitizer sees any write outside it. Rendered twice,
// over two different leftovers in the unblanked part, the rows a viewer can
// show must come out the same: nothing of the leftovers may show through.
// Then the converter's reading on a grid of another width, the first byte
// picking it, its block exact too.
#include <cstring>
#include <vector>

#include "fuzz/picturefile.h"
#include "murvex/convert/picture.h"
#include "murvex/textview/textgrid.h"

namespace {

uint32_t picturearea(bool hasesc, uint32_t lines, std::size_t size) {
    if (hasesc) return 2 * static_cast<uint32_t>(size) + 4000;
    uint32_t area =
        lines > 2499 ? murvex::textgridbytes : lines * murvex::textrowbytes + murvex::textrowbytes;
    return area < 4000 ? 4000 : area;
}

// The grids live for the whole run, allocated at their exact size.
std::vector<uint8_t>& grid(int which) {
    static std::vector<uint8_t> grids[2] = {std::vector<uint8_t>(murvex::textgridbytes),
                                            std::vector<uint8_t>(murvex::textgridbytes)};
    return grids[which];
}

const std::vector<uint8_t>& blankgrid() {
    static const std::vector<uint8_t> blank = [] {
        std::vector<uint8_t> g(murvex::textgridbytes);
        for (uint32_t i = 0; i < murvex::textgridbytes; i += 2) {
            g[i] = 32;
            g[i + 1] = 15;
        }
        return g;
    }();
    return blank;
}

uint32_t render(const char* path, uint8_t* grid, uint32_t bufsize, bool hasesc, uint8_t leftover) {
    std::memcpy(grid, blankgrid().data(), bufsize);
    std::memset(grid + bufsize, leftover, murvex::textgridbytes - bufsize);
    con::File* f = con::fopen(path, "rb");
    require(f != nullptr);
    uint32_t lastrow = murvex::renderansi(f, grid, bufsize, hasesc);
    con::fclose(f);
    return lastrow;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static PictureFile file;
    if (size > 198000) return 0;  // the viewer refuses bigger files
    const char* path = file.write(data, size);

    con::File* f = con::fopen(path, "rb");
    require(f != nullptr);
    bool hasesc = false;
    uint32_t lines = 0;
    murvex::prescan(f, hasesc, lines);
    con::fclose(f);
    const uint32_t bufsize = picturearea(hasesc, lines, size);

    std::vector<uint8_t>& a = grid(0);
    std::vector<uint8_t>& b = grid(1);
    const uint32_t lasta = render(path, a.data(), bufsize, hasesc, 0x00);
    const uint32_t lastb = render(path, b.data(), bufsize, hasesc, 0xEE);
    require(lasta == lastb && lasta < murvex::textrows);
    const uint32_t shown = (lasta < 24 ? 25 : lasta + 1) * murvex::textrowbytes;
    require(std::memcmp(a.data(), b.data(), shown) == 0);

    if (size > 0) {
        const uint32_t columns = 1u + data[0] % 255u;
        murvex::LoadedPicture pic;
        require(murvex::loadpicture(path, murvex::Viewer::text, pic, columns));
        // The converter's grid: the viewer's up to 80 columns, more cells when wider.
        const murvex::TextGridShape shape = murvex::convertgridshape(columns, false);
        require(pic.block.size() == shape.bytes && pic.rows <= shape.rows);
    }
    return 0;
}
