#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>

#include "console/pc/cp437.h"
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

struct Generated {
    int status;
    std::string err, source;
};

Generated generate(const std::string& hex) {
    vtest::TempDir dir;
    dir.write("font.hex", hex);
    const auto out = dir.path() / "font.cpp", err = dir.path() / "err";
    const std::string cmd = std::string(FONTGEN_BIN) + " " + (dir.path() / "font.hex").string() +
                            " " + out.string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, vtest::read_file(err),
            vtest::read_file(out)};
}

// The 16 rows the generated source gives byte b.
std::string glyph_row(const std::string& source, int b) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "// %02X ", b);
    auto end = source.find(tag);
    auto start = source.rfind('{', end);
    return source.substr(start + 1, source.find('}', start) - start - 1);
}

TEST(FontGen, MakesEveryByteFromItsCodePoint) {
    const Generated g = generate(fake_font("", ""));
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_EQ(glyph_row(g.source, 0x41),
              "0x41,0x40,0x43,0x42,0x45,0x44,0x47,0x46,0x49,0x48,0x4B,0x4A,0x4D,0x4C,0x4F,0x4E");
    EXPECT_EQ(glyph_row(g.source, 0xDB).substr(0, 14), "0xDB,0xDA,0xD9");
    for (int blank : {0, 255})
        EXPECT_EQ(
            glyph_row(g.source, blank),
            "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00");
}

TEST(FontGen, TakesAWideGlyphWhoseInkFitsAndRefusesTheRest) {
    // A smiley drawn 16 dots wide: ink in columns 5..10 is centred on 1..6.
    std::string narrow_ink, wide_ink;
    for (int r = 0; r < 16; ++r) {
        narrow_ink += r == 3 ? "07E0" : "0000";
        wide_ink += r == 3 ? "8001" : "0000";
    }
    const Generated ok = generate(fake_font("263A", narrow_ink));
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
        const Generated g = generate(fake_font("263A", c.hex));
        EXPECT_EQ(g.status, 1);
        EXPECT_NE(g.err.find(c.why), std::string::npos) << g.err;
    }
}

}  // namespace
