// rasterize640 over any bytes, into an exact-size heap raster holding a
// value no pattern draws: every pixel of the rows a viewer can show must be
// a colour 0-15.
#include <cstdlib>
#include <cstring>

#include "fuzz/picturefile.h"
#include "murvex/vga640/raster640.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static PictureFile file;
    const char* path = file.write(data, size);

    // Allocated once, at its exact size, for the whole run.
    static uint8_t* const pix = static_cast<uint8_t*>(std::malloc(murvex::pix640bytes));
    require(pix != nullptr);
    std::memset(pix, 0xEE, murvex::pix640bytes);
    murvex::pix640 = pix;
    const uint32_t lastrow = murvex::rasterize640(path);
    murvex::pix640 = nullptr;

    require(lastrow <= 374);
    const uint32_t shown = (lastrow + 1) * murvex::raster640rowbytes;
    require(allcolours(pix, shown));
    return 0;
}
