#include "console/terminal/sixel.h"

#ifdef VORK_HAVE_CHAFA
#include <chafa.h>
#endif

#include "console/terminal/frame.h"

namespace con {

#ifdef VORK_HAVE_CHAFA

bool sixel_built() { return true; }

void encode_sixel(const std::vector<uint8_t>& pixels, const ScreenFit& fit, std::string& out) {
    const int w = fit.width, h = fit.height;
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < pixels.size() && 4 * i < rgba.size(); ++i) {
        const uint32_t c = vga_rgb[pixels[i] & 15];
        rgba[4 * i] = static_cast<uint8_t>(c >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(c >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(c);
        rgba[4 * i + 3] = 255;
    }

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    // chafa makes a sixel image as high as its cells, rounded down to whole
    // bands, and rescales to that: a single cell of the picture's own size
    // keeps every pixel as it is.
    chafa_canvas_config_set_geometry(config, 1, 1);
    chafa_canvas_config_set_cell_geometry(config, w, h);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), w, h, w * 4);

    ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    GString* s = chafa_canvas_print(canvas, info);
    out.append(s->str, s->len);

    g_string_free(s, TRUE);
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
}

#else

bool sixel_built() { return false; }

void encode_sixel(const std::vector<uint8_t>&, const ScreenFit&, std::string&) {}

#endif

}  // namespace con
