/*
 * Loads the sixel encoder module on first need and uses it to encode palette-indexed pixels. The
 * module's entry point, or the reason it is missing, lives in one function-local static, so
 * whichever of sixel_available or encode_sixel runs first does the load. encode_sixel expands each
 * index through the DAC into opaque RGBA and hands that buffer to the module.
 */
#include "console/terminal/sixel.h"

#include "console/os/module.h"
#include "console/terminal/frame.h"
#include "console/terminal/sixel_module.h"

namespace con {

namespace {

// `why` holds the reason only when `encode` stays null.
struct SixelModule {
    SixelModuleEntry encode = nullptr;
    std::string why;
};

// Loaded once, on first need; the process keeps it.
const SixelModule& sixel_module() {
    // The lambda runs once, so a failed load is kept for the whole run and never retried.
    static const SixelModule m = [] {
        SixelModule m;
#ifdef VORK_SIXEL_MODULE
        m.encode = reinterpret_cast<SixelModuleEntry>(
            module_symbol(sixel_module_file, sixel_module_entry, m.why));
#else
        m.why = "this build has no libchafa";
#endif
        return m;
    }();
    return m;
}

}  // namespace

bool sixel_available(std::string& why) {
    const SixelModule& m = sixel_module();
    // `why` is left untouched when the module is loaded.
    if (!m.encode) why = m.why;
    return m.encode != nullptr;
}

bool sixel_available() {
    std::string why;
    return sixel_available(why);
}

void encode_sixel(const std::vector<uint8_t>& pixels, const ScreenFit& fit, std::string& out,
                  const std::array<Rgb, 256>& dac) {
    const SixelModule& m = sixel_module();
    const int w = fit.width, h = fit.height;
    if (!m.encode || w <= 0 || h <= 0) return;
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Both bounds are checked. A short `pixels` leaves the remaining RGBA bytes zero, alpha
    // included, and a long one is cut at w x h: w=4, h=6 gives 96 bytes, 24 pixels.
    for (std::size_t i = 0; i < pixels.size() && 4 * i < rgba.size(); ++i) {
        const Rgb c = dac[pixels[i]];
        rgba[4 * i] = c.r;
        rgba[4 * i + 1] = c.g;
        rgba[4 * i + 2] = c.b;
        rgba[4 * i + 3] = 255;
    }
    m.encode(rgba.data(), w, h, out);
}

}  // namespace con
