// Build-time tool: one of the Amiga fonts scene records name, taken from
// Debian's libansilove (BSD licence) as it draws them. The library is called
// through its public header alone: a BIN picture of the 256 codes, 16 a
// row, light grey on black, is drawn in the font to a PNG in memory, and
// each code's cell read back as its glyph. Written as fontgen writes a
// font, an array of 256 glyphs.
//
//   vork_amigafontgen topaz+ font_amiga_topaz2plus.cpp font_amiga_topaz2plus
#include <ansilove.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "console/monitor/fontwriter.h"
#include "console/monitor/pngdecode.h"

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "vork_amigafontgen: %s\n", why.c_str());
    return 1;
}

// The library's number for each font, by the names its own tool takes.
struct LibraryFont {
    const char* name;
    uint8_t number;
};
constexpr LibraryFont library_fonts[] = {
    {"topaz500", ANSILOVE_FONT_TOPAZ500},
    {"topaz500+", ANSILOVE_FONT_TOPAZ500_PLUS},
    {"topaz", ANSILOVE_FONT_TOPAZ},
    {"topaz+", ANSILOVE_FONT_TOPAZ_PLUS},
    {"pot-noodle", ANSILOVE_FONT_POT_NOODLE},
    {"microknight", ANSILOVE_FONT_MICROKNIGHT},
    {"microknight+", ANSILOVE_FONT_MICROKNIGHT_PLUS},
    {"mosoul", ANSILOVE_FONT_MOSOUL},
};

constexpr int columns = 16;  // codes a row of the drawing

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: vork_amigafontgen FONT OUTPUT.cpp NAME");
    const std::string_view font = argv[1];
    const std::string output = argv[2], name = argv[3];
    uint8_t number = 0;
    for (const LibraryFont& f : library_fonts)
        if (font == f.name) number = f.number;
    if (!number) return fail(std::string(font) + ": not a font of the library's");

    // The library reads a picture from a file: the codes as a BIN, each with
    // attribute 7, beside the output.
    const std::string bin = output + ".bin";
    {
        std::string cells;
        for (int c = 0; c < 256; ++c) cells += {static_cast<char>(c), '\x07'};
        std::ofstream f(bin, std::ios::binary);
        f << cells;
        if (!f.flush()) return fail("cannot write " + bin);
    }
    ansilove_ctx ctx{};
    ansilove_options options{};
    if (ansilove_init(&ctx, &options) != 0) return fail("the library does not start");
    options.font = number;
    options.bits = 8;
    options.columns = columns;
    std::string png;
    if (ansilove_loadfile(&ctx, bin.c_str()) != 0 || ansilove_binary(&ctx, &options) != 0) {
        const std::string why = ansilove_error(&ctx);
        ansilove_clean(&ctx);
        std::remove(bin.c_str());
        return fail(std::string(font) + ": " + why);
    }
    png.assign(reinterpret_cast<const char*>(ctx.png.buffer),
               static_cast<std::size_t>(ctx.png.length));
    ansilove_clean(&ctx);
    std::remove(bin.c_str());

    fontgen::RgbImage image;
    std::string why;
    if (!fontgen::decode_png(png, image, why)) return fail(std::string(font) + ": " + why);
    const int height = image.height / (256 / columns);
    if (image.width != columns * 8 || height != 16 || image.height != height * (256 / columns))
        return fail(std::string(font) + ": drawn " + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + ", not in cells of 8x16");

    // A dot is ink where it is not the background, black.
    const auto dots = [&image, height](int c, int line) {
        unsigned bits = 0;
        const std::size_t row = static_cast<std::size_t>(c / columns * height + line) * image.width;
        for (int x = 0; x < 8; ++x)
            if (image.pixels[row + c % columns * 8 + x] != 0) bits |= 0x80u >> x;
        return static_cast<uint8_t>(bits);
    };
    if (!fontgen::write_font_source(output, "vork_amigafontgen",
                                    "libansilove's " + std::string(font), name, height, dots))
        return fail("cannot write " + output);
    return 0;
}
