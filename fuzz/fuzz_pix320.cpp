// rasterize320 over any bytes, into an exact-size heap raster holding a
// value no pattern draws: every pixel a viewer can show (down to a screen
// below the last row) must be a colour 0-15.
#include <cstdlib>
#include <cstring>

#include "fuzz/picturefile.h"
#include "murvex/vga320/raster320.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static PictureFile file;
    const char* path = file.write(data, size);

    // Allocated once, at its exact size, for the whole run.
    static uint8_t* const pix = static_cast<uint8_t*>(std::malloc(murvex::pix320bytes));
    require(pix != nullptr);
    std::memset(pix, 0xEE, murvex::pix320bytes);
    murvex::pix320 = pix;
    const uint32_t lastrow = murvex::rasterize320(path);
    murvex::pix320 = nullptr;

    require(lastrow <= 375);
    const uint32_t shown = lastrow * murvex::raster320rowbytes + 64000;
    require(allcolours(pix, shown));
    return 0;
}
