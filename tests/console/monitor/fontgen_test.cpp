#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/monitor/iso8859_2.h"
#include "console/pc/cp437.h"
#ifdef VORK_TEST_FREETYPE
#include "console/monitor/ttf_font.h"
#endif
#include "support/run.h"

namespace {

// A made-up unifont file: every glyph the code page needs, row r of byte b's
// glyph being b ^ r, except where a case puts in a line of its own.
std::string fake_font(const std::string& replace_cp, const std::string& replace_with) {
    std::string out;
    char buf[80];
    for (int b = 1; b < 255; ++b) {
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(con::cp437_glyphs[b]));
        std::string line = buf + std::string(":");
        if (buf == replace_cp) {
            if (replace_with.empty()) continue;
            out += line + replace_with + "\n";
            continue;
        }
        for (int r = 0; r < 16; ++r) {
            std::snprintf(buf, sizeof buf, "%02X", (b ^ r) & 0xFF);
            line += buf;
        }
        out += line + "\n";
    }
    return out;
}

const std::string blank_row =
    "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00";

// A made-up PSF version 1 font: line r of glyph n is n ^ r, glyphs 0 and 255
// blank; each glyph stands for its code page 437 character, as in the console's
// fonts glyph 0 for a space, one glyph for a second character too and one with
// a combining sequence.
struct FakePsf {
    uint8_t mode = 0x06, height = 16;  // a Unicode table with sequences
    std::vector<uint8_t> glyphs;
    std::vector<std::vector<uint16_t>> table;  // each glyph's entries before 0xFFFF

    FakePsf() : glyphs(256 * 16), table(256) {
        for (int n = 1; n < 255; ++n)
            for (int r = 0; r < 16; ++r) glyphs[n * 16 + r] = static_cast<uint8_t>(n ^ r);
        table[0] = {0x2008};
        for (int n = 1; n < 256; ++n) table[n] = {static_cast<uint16_t>(con::cp437_glyphs[n])};
        table[0x8F].push_back(0x212B);  // Angstrom sign beside A with ring
        table[0x41].insert(table[0x41].end(), {0xFFFE, 0x0041, 0x030A});  // A, ring above
    }
    std::string bytes() const {
        std::string out = {0x36, 0x04, static_cast<char>(mode), static_cast<char>(height)};
        out.append(glyphs.begin(), glyphs.end());
        for (const auto& entries : table) {
            for (uint16_t v : entries)
                out += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
            out += "\xFF\xFF";
        }
        return out;
    }
};

FakePsf changed(const std::function<void(FakePsf&)>& change) {
    FakePsf p;
    change(p);
    return p;
}

std::string gzipped(const std::string& bytes) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);  // gzip
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Generated {
    int status;
    std::string err, source;
};

Generated generate(const std::string& kind, const std::string& font,
                   const std::string& height = "") {
    vtest::TempDir dir;
    dir.write("font", font);
    const auto out = dir.path() / "font.cpp", err = dir.path() / "err";
    const std::string cmd = std::string(FONTGEN_BIN) + " " + kind + " " +
                            (dir.path() / "font").string() + " " + out.string() + " " + height +
                            " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, vtest::read_file(err),
            vtest::read_file(out)};
}

// The 16 rows the generated source gives byte b.
std::string glyph_row(const std::string& source, int b) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "},  // %02X", b);
    auto end = source.find(tag);
    auto start = source.rfind('{', end);
    return source.substr(start + 1, source.find('}', start) - start - 1);
}

TEST(FontGen, MakesEveryByteFromItsUnifontCodePoint) {
    const Generated g = generate("unifont", fake_font("", ""));
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_EQ(glyph_row(g.source, 0x41),
              "0x41,0x40,0x43,0x42,0x45,0x44,0x47,0x46,0x49,0x48,0x4B,0x4A,0x4D,0x4C,0x4F,0x4E");
    EXPECT_EQ(glyph_row(g.source, 0xDB).substr(0, 14), "0xDB,0xDA,0xD9");
    for (int blank : {0, 255}) EXPECT_EQ(glyph_row(g.source, blank), blank_row);
}

TEST(FontGen, TakesAWideUnifontGlyphWhoseInkFitsAndRefusesTheRest) {
    // A smiley drawn 16 dots wide: ink in columns 5..10 is centred on 1..6.
    std::string narrow_ink, wide_ink;
    for (int r = 0; r < 16; ++r) {
        narrow_ink += r == 3 ? "07E0" : "0000";
        wide_ink += r == 3 ? "8001" : "0000";
    }
    const Generated ok = generate("unifont", fake_font("263A", narrow_ink));
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(glyph_row(ok.source, 1).substr(15, 4), "0x7E");

    struct Refused {
        std::string hex, why;
    };
    const Refused cases[] = {
        {wide_ink, "U+263A is a glyph 16 dots wide whose ink does not fit in 8"},
        {"", "has no glyph for U+263A"},
        {"00FF", "U+263A is a glyph of 4 hex digits"},
        {std::string(31, '0') + "G", "U+263A is a glyph with a bad hex digit"},
    };
    for (const Refused& c : cases) {
        const Generated g = generate("unifont", fake_font("263A", c.hex));
        EXPECT_EQ(g.status, 1);
        EXPECT_NE(g.err.find(c.why), std::string::npos) << g.err;
    }
}

TEST(FontGen, TakesGlyphNForByteNFromAPsfFont) {
    const std::string psf = FakePsf().bytes();
    for (const std::string& file : {psf, gzipped(psf)}) {
        const Generated g = generate("psf", file);
        ASSERT_EQ(g.status, 0) << g.err;
        EXPECT_EQ(
            glyph_row(g.source, 0x41),
            "0x41,0x40,0x43,0x42,0x45,0x44,0x47,0x46,0x49,0x48,0x4B,0x4A,0x4D,0x4C,0x4F,0x4E");
        EXPECT_EQ(glyph_row(g.source, 0xB1).substr(0, 14), "0xB1,0xB0,0xB3");
        for (int blank : {0, 255}) EXPECT_EQ(glyph_row(g.source, blank), blank_row);
    }
}

TEST(FontGen, RefusesAPsfFontThatIsNotTheCodePage437Vga) {
    const std::string good = FakePsf().bytes();
    struct Refused {
        std::string file, why;
    };
    const Refused cases[] = {
        {"", "is not a PSF version 1 font"},
        {"STARTFONT 2.1\n", "is not a PSF version 1 font"},
        {changed([](FakePsf& p) { p.mode = 0x03; }).bytes(), "has 512 glyphs, not 256"},
        {changed([](FakePsf& p) { p.height = 14; }).bytes(), "has glyphs 14 lines high, not 16"},
        {changed([](FakePsf& p) { p.mode = 0; }).bytes(), "has no Unicode table"},
        {good.substr(0, 4 + 100 * 16), "ends inside its glyphs"},
        {good + std::string(2 << 20, '\0'), "is far too large for a font of 256 glyphs"},
        {good.substr(0, 4 + 256 * 16 + 9), "its Unicode table ends at glyph 0x02 of 256"},
        {gzipped(good).substr(0, gzipped(good).size() / 2), "cannot be unpacked"},
        {changed([](FakePsf& p) { std::swap(p.table[0xB0], p.table[0xB1]); }).bytes(),
         "glyph 0xB0 stands for U+2592, not for U+2591 as in code page 437"},
        {changed([](FakePsf& p) { p.table[0xDB].clear(); }).bytes(),
         "glyph 0xDB stands for nothing, not for U+2588"},
        {changed([](FakePsf& p) { p.table[0x41].insert(p.table[0x41].begin(), 0x00C4); }).bytes(),
         "glyph 0x41 also stands for U+00C4, which is byte 0x8E in code page 437"},
        {changed([](FakePsf& p) { p.glyphs[255 * 16 + 5] = 0x18; }).bytes(),
         "glyph 0xFF is not blank, but byte 0xFF is a blank cell"},
    };
    for (const Refused& c : cases) {
        const Generated g = generate("psf", c.file);
        EXPECT_EQ(g.status, 1) << c.why;
        EXPECT_NE(g.err.find(c.why), std::string::npos) << g.err;
    }
}

// A made-up code page font `height` lines high: line r of glyph n is
// mark(n) ^ r, glyphs 0 and 255 blank; a Unicode table where one is given.
std::string code_page_psf(int height, uint8_t mark,
                          const std::vector<std::vector<uint16_t>>& table = {}) {
    std::string out = {0x36, 0x04, static_cast<char>(table.empty() ? 0 : 2),
                       static_cast<char>(height)};
    for (int n = 0; n < 256; ++n)
        for (int r = 0; r < height; ++r)
            out += static_cast<char>(n == 0 || n == 255 ? 0 : (n ^ mark ^ r) & 0xFF);
    for (const auto& entries : table) {
        for (uint16_t v : entries) out += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        out += "\xFF\xFF";
    }
    return out;
}

Generated generate_ibm437(const std::string& cp865, const std::string& cp850, int height) {
    vtest::TempDir dir;
    dir.write("cp850", cp850);
    const Generated g = generate("ibm437", cp865,
                                 std::to_string(height) + " font8x" + std::to_string(height) + " " +
                                     (dir.path() / "cp850").string());
    return g;
}

// The line list of a glyph whose line r is n ^ mark ^ r.
std::string rows_of(int n, uint8_t mark, int height) {
    std::string out;
    char v[8];
    for (int r = 0; r < height; ++r) {
        std::snprintf(v, sizeof v, "%s0x%02X", r ? "," : "", (n ^ mark ^ r) & 0xFF);
        out += v;
    }
    return out;
}

// Code page 437 from the 865 font, but the codes the source table names from
// the 850 font: at their code page 850 codes, or where its Unicode table says.
TEST(FontGen, MakesCodePage437FromThe865AndThe850Fonts) {
    for (int height : {16, 14, 8}) {
        SCOPED_TRACE(height);
        const Generated g =
            generate_ibm437(code_page_psf(height, 0), code_page_psf(height, 0x80), height);
        ASSERT_EQ(g.status, 0) << g.err;
        EXPECT_EQ(glyph_row(g.source, 0x41), rows_of(0x41, 0, height));
        EXPECT_EQ(glyph_row(g.source, 0x9C), rows_of(0x9C, 0, height));
        EXPECT_EQ(glyph_row(g.source, 0x9B), rows_of(0xBD, 0x80, height));  // the cent sign
        EXPECT_EQ(glyph_row(g.source, 0x9D), rows_of(0xBE, 0x80, height));  // the yen sign
        EXPECT_EQ(glyph_row(g.source, 0xAF), rows_of(0xAF, 0x80, height));  // the guillemet
    }
    // An 850 font with a Unicode table: its cent sign is where the table says.
    std::vector<std::vector<uint16_t>> table(256);
    for (int n = 0; n < 256; ++n) table[n] = {static_cast<uint16_t>(0xE000 + n)};
    table[0x10] = {0x00A2};
    table[0x11] = {0x00A5};
    table[0x12] = {0x00BB};
    const Generated g = generate_ibm437(code_page_psf(16, 0), code_page_psf(16, 0x80, table), 16);
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_EQ(glyph_row(g.source, 0x9B), rows_of(0x10, 0x80, 16));
    EXPECT_EQ(glyph_row(g.source, 0xAF), rows_of(0x12, 0x80, 16));

    struct Refused {
        std::string cp865, cp850, why;
    };
    auto without_cent = table;
    without_cent[0x10] = {0xE010};
    std::vector<std::vector<uint16_t>> cp437(256);
    for (int n = 0; n < 256; ++n) cp437[n] = {static_cast<uint16_t>(con::cp437_glyphs[n])};
    auto moved = cp437;
    std::swap(moved[0x41], moved[0x42]);
    const Refused cases[] = {
        {code_page_psf(16, 0), code_page_psf(16, 0x80, without_cent), "has no glyph for U+00A2"},
        {code_page_psf(16, 0, moved), code_page_psf(16, 0x80), "glyph 0x41 is not code page 437's"},
        {code_page_psf(14, 0), code_page_psf(16, 0x80), "has glyphs 14 lines high, not 16"},
        {code_page_psf(16, 0), "", "is not a PSF version 1 font"},
    };
    for (const Refused& c : cases) {
        const Generated r = generate_ibm437(c.cp865, c.cp850, 16);
        EXPECT_EQ(r.status, 1) << c.why;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
    // The 865 font's table, where it has one, holds 437's characters but at
    // the codes the 850 font gives.
    EXPECT_EQ(generate_ibm437(code_page_psf(16, 0, cp437), code_page_psf(16, 0x80), 16).status, 0);
}

// A code page's own font: glyph n for byte n at its height, any table.
TEST(FontGen, TakesACodePagesFontGlyphNForByteN) {
    const Generated g = generate("codepage", code_page_psf(14, 0x40), "14 font_cp850_8x14");
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_NE(g.source.find("font_cp850_8x14[256][14]"), std::string::npos);
    EXPECT_EQ(glyph_row(g.source, 0x9B), rows_of(0x9B, 0x40, 14));
    const Generated wrong = generate("codepage", code_page_psf(8, 0x40), "14 font_cp850_8x14");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("has glyphs 8 lines high, not 14"), std::string::npos) << wrong.err;
}

// A code page assembled at 16 lines: code page 437 from made-up 865 and 850
// fonts, then each source in a file of its own, its tag ("iso8859-2:" for
// one read in that order) before its path.
Generated generate_page(const std::string& cp,
                        const std::vector<std::pair<std::string, std::string>>& sources) {
    vtest::TempDir dir;
    dir.write("cp865", code_page_psf(16, 0));
    dir.write("cp850", code_page_psf(16, 0x80));
    std::string cmd = std::string(FONTGEN_BIN) + " unicode " + cp + " " +
                      (dir.path() / "font.cpp").string() + " 16 font_page " +
                      (dir.path() / "cp865").string() + " " + (dir.path() / "cp850").string();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string name = "source" + std::to_string(i);
        dir.write(name, sources[i].second);
        cmd += " " + sources[i].first + (dir.path() / name).string();
    }
    const int status = std::system((cmd + " 2>" + (dir.path() / "err").string()).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, vtest::read_file(dir.path() / "err"),
            vtest::read_file(dir.path() / "font.cpp")};
}

// Code page 852's Latin 2 letters from a font in ISO 8859-2's order, its
// glyph for each taken by its place: as console-data's iso02 fonts, whose
// table calls the N acute at 0xD1 an L stroke, the L stroke of 0xA3. A table
// that says a glyph stands elsewhere, not only repeats a label, refuses it.
TEST(FontGen, AssemblesAPageFromAFontInIso8859_2Order) {
    std::vector<std::vector<uint16_t>> iso(256);
    for (int g = 0; g < 256; ++g)
        iso[g] = {static_cast<uint16_t>(g < 0xA0 ? 0xE000 + g : con::iso8859_2_from_a0[g - 0xA0])};
    iso[0xD1] = {0x0141};
    const std::string latin2 = code_page_psf(16, 0x40, iso);
    const Generated g = generate_page("852", {{"iso8859-2:", latin2}});
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_EQ(glyph_row(g.source, 0xE3), rows_of(0xD1, 0x40, 16));  // N acute
    EXPECT_EQ(glyph_row(g.source, 0x9D), rows_of(0xA3, 0x40, 16));  // L stroke
    EXPECT_EQ(glyph_row(g.source, 0xB5), rows_of(0xB5, 0x80, 16));  // A acute: 850's first
    EXPECT_EQ(glyph_row(g.source, 0x82), rows_of(0x82, 0, 16));     // e acute: 437's own

    auto moved = iso;  // the two letters' glyphs swapped, their labels with them
    moved[0xA3] = {0x0143};
    moved[0xD1] = {0x0141};
    struct Refused {
        std::string cp, tag, font, why;
    };
    const Refused cases[] = {
        {"852", "iso8859-2:", code_page_psf(16, 0x40, moved), "glyph 0xA3 is not U+0141"},
        // By its table alone, the font has no N acute.
        {"852", "", latin2, "no font given has a glyph for U+0143"},
        {"864", "iso8859-2:", latin2, "no table for code page 864"},
    };
    for (const Refused& c : cases) {
        const Generated r = generate_page(c.cp, {{c.tag, c.font}});
        EXPECT_EQ(r.status, 1) << c.why;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
}

// Only a TrueType font comes in heights other than 16.
TEST(FontGen, OtherHeightsOnlyFromATrueTypeFont) {
    for (const auto& [kind, height] : std::vector<std::pair<std::string, std::string>>{
             {"psf", "14"}, {"unifont", "8"}, {"ttf", "12"}, {"ttf", "x"}}) {
        const Generated g = generate(kind, "", height);
        EXPECT_EQ(g.status, 1) << kind << " " << height;
        EXPECT_NE(g.err.find("usage: vork_fontgen"), std::string::npos) << g.err;
    }
}

#ifdef VORK_TEST_FREETYPE
// The fonts-pc fonts: the VGA's 8x16, the EGA's 8x14 and the CGA's 8x8 are
// taken at their own heights; a 9-dot form, a font of another height than
// asked, and a font that is no font at all are refused, never cut to fit.
TEST(FontGen, TakesTheIbmTrueTypeFontsAtTheirHeightsAndRefusesOthers) {
    const std::string dir = "/usr/share/fonts/pc/";
    if (!std::ifstream(dir + "Px_IBM_VGA8.ttf")) GTEST_SKIP() << "no fonts-pc";
    struct Taken {
        const char* file;
        const char* height;
        int lines;
        const char* declared;
    };
    for (const Taken& t : {Taken{"Px_IBM_VGA8.ttf", "", 16, "font8x16[256][16]"},
                           Taken{"Px_IBM_EGA8.ttf", "14", 14, "font8x14[256][14]"},
                           Taken{"Px_IBM_CGA.ttf", "8", 8, "font8x8[256][8]"}}) {
        SCOPED_TRACE(t.file);
        const Generated g = generate("ttf", vtest::read_file(dir + t.file), t.height);
        ASSERT_EQ(g.status, 0) << g.err;
        EXPECT_NE(g.source.find(t.declared), std::string::npos);
        std::string blank, full;
        for (int r = 0; r < t.lines; ++r) {
            blank += std::string(r ? "," : "") + "0x00";
            full += std::string(r ? "," : "") + "0xFF";
        }
        for (int code : {0, 0x20, 255}) EXPECT_EQ(glyph_row(g.source, code), blank);
        EXPECT_EQ(glyph_row(g.source, 0xDB), full);
    }

    struct Refused {
        std::string file, height, why;
    };
    const Refused cases[] = {
        {"Px_IBM_VGA9.ttf", "", "the glyph for byte 0x01 (U+263A) is 9 pixels wide, not 8"},
        {"Px_IBM_EGA8.ttf", "", "is not a font of 16-pixel lines"},
        {"Px_IBM_VGA8.ttf", "14", "the glyph for byte 0x01 (U+263A) is 7 pixels wide, not 8"},
        {"Px_IBM_EGA8.ttf", "8", "is not a font of 8-pixel lines"},
        {"", "", "cannot be read as a TrueType font"},
    };
    for (const Refused& c : cases) {
        const Generated g =
            generate("ttf", c.file.empty() ? "" : vtest::read_file(dir + c.file), c.height);
        EXPECT_EQ(g.status, 1) << c.why;
        EXPECT_NE(g.err.find(c.why), std::string::npos) << g.err;
    }
}

// A glyph is put into its cell only when all of it lands there.
TEST(FontGen, TrueTypeGlyphsOutsideTheCellAreRefused) {
    const unsigned char ink[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    struct Case {
        int width, rows, left, top;
        bool fits;
        int height = 16;  // the cell's
    };
    const Case cases[] = {
        {8, 16, 0, 0, true},     {2, 10, 3, 2, true},      {0, 0, 9, 20, true},  // blank: nowhere
        {8, 16, 1, 0, false},    {8, 16, 0, 1, false},     {2, 2, -1, 4, false},
        {2, 2, 4, -1, false},    {1, 17, 0, 0, false},     {9, 1, 0, 0, false},
        {8, 14, 0, 0, true, 14}, {8, 14, 0, 1, false, 14}, {2, 8, 3, 0, true, 8},
        {1, 1, 0, 8, false, 8},
    };
    for (const Case& c : cases) {
        fontgen::Glyph g;
        g.fill(0xAA);
        std::string why;
        const bool fits =
            fontgen::fit_in_cell({c.width, c.rows, 1, ink, c.left, c.top}, c.height, g, why);
        EXPECT_EQ(fits, c.fits) << c.width << "x" << c.rows << " at " << c.left << "," << c.top;
        if (!c.fits) {
            EXPECT_NE(why.find("reaches outside the 8x" + std::to_string(c.height) + " cell"),
                      std::string::npos);
        } else if (c.width == 2) {
            EXPECT_EQ(g[2], 0x18) << "the ink lands in columns 3 and 4";
        }
    }
}
#endif

}  // namespace
