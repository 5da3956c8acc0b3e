#include "console/terminal_image.h"

#ifdef VORK_HAVE_CHAFA
#include <chafa.h>
#endif

namespace con {

#ifdef VORK_HAVE_CHAFA

namespace {

// The kitty image under our id, quiet, the cursor left where it was.
constexpr char kitty_begin[] = "\x1b_Ga=T,q=2,C=1,i=7013,f=%1,s=%2,v=%3,c=%4,r=%5,m=1\x1b\\";

// Pixels as RGBA in a w x h buffer, the picture at (left, top) in it.
std::vector<uint8_t> rgba(const std::vector<uint8_t>& pixels, const ScreenFit& fit, int w, int h,
                          int left, int top) {
    std::vector<uint8_t> buf(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    for (std::size_t i = 3; i < buf.size(); i += 4) buf[i] = 255;
    for (int y = 0; y < fit.height && top + y < h; ++y) {
        const uint8_t* src = &pixels[static_cast<std::size_t>(y) * fit.width];
        uint8_t* dst = &buf[(static_cast<std::size_t>(top + y) * w + left) * 4];
        for (int x = 0; x < fit.width && left + x < w; ++x, dst += 4) {
            const uint32_t c = vga_rgb[src[x] & 15];
            dst[0] = static_cast<uint8_t>(c >> 16);
            dst[1] = static_cast<uint8_t>(c >> 8);
            dst[2] = static_cast<uint8_t>(c);
        }
    }
    return buf;
}

}  // namespace

bool terminal_images_built() { return true; }

void encode_image(TermGraphics protocol, const std::vector<uint8_t>& pixels, const ScreenFit& fit,
                  const TermSize& t, std::string& out) {
    if (protocol == TermGraphics::blocks || fit.width <= 0 || fit.height <= 0) return;
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    int w = fit.width, h = fit.height, left = 0, top = 0;
    if (protocol == TermGraphics::kitty) {
        w = fit.cols * t.cell_width;
        h = fit.rows * t.cell_height;
        left = (w - fit.width) / 2;
        top = (h - fit.height) / 2;
        chafa_canvas_config_set_geometry(config, fit.cols, fit.rows);
        chafa_canvas_config_set_cell_geometry(config, t.cell_width, t.cell_height);
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
    } else {
        // A sixel image is as high as its cells, rounded down to whole bands,
        // and chafa would rescale to that: one cell the picture's own size
        // keeps it as it is.
        chafa_canvas_config_set_geometry(config, 1, 1);
        chafa_canvas_config_set_cell_geometry(config, w, h);
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    }
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);

    const std::vector<uint8_t> buf = rgba(pixels, fit, w, h, left, top);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, buf.data(), w, h, w * 4);

    ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1, kitty_begin,
                            nullptr);
    GString* s = chafa_canvas_print(canvas, info);
    out.append(s->str, s->len);

    g_string_free(s, TRUE);
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
}

#else

bool terminal_images_built() { return false; }

void encode_image(TermGraphics, const std::vector<uint8_t>&, const ScreenFit&, const TermSize&,
                  std::string&) {}

#endif

}  // namespace con
