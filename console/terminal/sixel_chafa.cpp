// The sixel module: libchafa encodes the pixels scaled by the display, with
// its own preprocessing and dithering off, so the image is the scaled screen
// pixel for pixel.
#include <chafa.h>

#include <type_traits>

#include "console/os/moduletag.h"
#include "console/terminal/sixel_module.h"

VORK_EXPORT_MODULE_TAG

extern "C" __attribute__((visibility("default"))) void vork_sixel_encode(const uint8_t* rgba, int w,
                                                                         int h, std::string& out) {
    static_assert(std::is_same_v<decltype(&vork_sixel_encode), con::SixelModuleEntry>);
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
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba, w, h, w * 4);

    ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    GString* s = chafa_canvas_print(canvas, info);
    out.append(s->str, s->len);

    g_string_free(s, TRUE);
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
}
