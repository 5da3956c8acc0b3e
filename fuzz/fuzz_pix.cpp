// Both VGA views' loads over any bytes, each into an exact-size heap raster
// holding a value no pattern draws: every pixel a view can show must be a
// colour 0-15. The 320x200 view shows down to a screen below the last row,
// the 640x480 view the last row and nothing below. Each loads the bytes at
// 80 columns as ever, then at the width the first byte gives (1 to 255) in
// iCE colours, as a record would have it.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fuzz/picturefile.h"
#include "murvex/vga/views.h"

namespace {

struct View {
    const murvex::VgaView& view;
    uint32_t lastrow;    // the lowest row a load may end on
    uint32_t rowbytes;   // a text row of its raster
    uint32_t showbelow;  // bytes shown from the start of the last row
    uint8_t* pix;        // allocated once, at its exact size, for the whole run
};
View views[] = {{murvex::vga320, 375, 480, 64000, nullptr},
                {murvex::vga640, 374, 1200, 1200, nullptr}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static PictureFile file;
    const char* path = file.write(data, size);

    for (View& v : views) {
        const uint32_t bytes = v.view.raster.bytes;
        if (!v.pix) v.pix = static_cast<uint8_t*>(std::malloc(bytes));
        require(v.pix != nullptr);
        std::memset(v.pix, 0xEE, bytes);
        const uint32_t lastrow = murvex::rasterize(v.view.raster, path, v.pix);

        require(lastrow <= v.lastrow);
        require(allcolours(v.pix, lastrow * v.rowbytes + v.showbelow));

        const murvex::VgaRaster wide =
            murvex::rasterwidth(v.view.raster, size ? data[0] + 1u : 80u);
        std::memset(v.pix, 0xEE, bytes);
        const uint32_t widelast = murvex::rasterize(wide, path, v.pix, true);
        require(widelast < wide.rows);
        require(allcolours(v.pix, std::min<uint64_t>(bytes, uint64_t{widelast} * wide.rowbytes() +
                                                                wide.showbytes())));
    }
    return 0;
}
