// The graphics modes as kitty and sixel images: the sequences are decoded here
// as a terminal would, and the pixels must be the scaled screen's, in the VGA's
// colours (sixel's colour registers are in whole percent: as near as that goes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "console/terminal/frame.h"
#include "console/terminal/kitty.h"
#include "console/terminal/sixel.h"
#include "support/vga_colours.h"
#include "support/vga_paint.h"

namespace {

using con::ScreenFit;
using con::TermSize;

// Skips the rest of a test when sixel is not built in. A test that needs sixel only in part checks
// sixel_available() instead.
#define NEED_SIXEL() \
    if (!con::sixel_available()) GTEST_SKIP() << "built without libchafa"

// Each character adds 6 bits to acc, and each time 8 are held the top 8 go out as a byte. QUJD is
// 16, 20, 9, 3, the bits of ABC. The first character outside the alphabet, such as '=', ends the
// decoding.
std::string base64_decode(const std::string& in) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    std::string out;
    int bits = 0, acc = 0;
    for (char c : in) {
        const int v = value(c);
        if (v < 0) break;  // padding: the end
        acc = acc << 6 | v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

// A kitty image as the terminal takes it in: the first command's keys, and
// the pixel data of all the chunks.
struct KittyImage {
    // Holds the first command's keys only. Later chunks' keys are used just to find the m=0 that
    // ends the image.
    std::map<std::string, std::string> keys;
    std::string pixels;
    int commands = 0;
    bool last_chunk_seen = false;
    std::string error;
};

KittyImage decode_kitty(const std::string& s) {
    KittyImage k;
    for (std::size_t at = 0; at < s.size();) {
        if (s.compare(at, 3, "\x1b_G") != 0) {
            k.error = "bytes outside a graphics command at " + std::to_string(at);
            return k;
        }
        const std::size_t end = s.find("\x1b\\", at);
        if (end == std::string::npos) {
            k.error = "unterminated command";
            return k;
        }
        const std::string body = s.substr(at + 3, end - at - 3);
        const std::size_t semi = body.find(';');
        const std::string control = body.substr(0, semi);
        // Each chunk is base64 of its own, padded at its end.
        if (semi != std::string::npos) k.pixels += base64_decode(body.substr(semi + 1));
        std::map<std::string, std::string> keys;
        // p <= size lets an empty control string be parsed. Pairs without '=' are ignored, and a
        // later duplicate key wins.
        for (std::size_t p = 0; p <= control.size();) {
            std::size_t q = control.find(',', p);
            if (q == std::string::npos) q = control.size();
            const std::string kv = control.substr(p, q - p);
            const std::size_t eq = kv.find('=');
            if (eq != std::string::npos) keys[kv.substr(0, eq)] = kv.substr(eq + 1);
            p = q + 1;
        }
        if (k.commands++ == 0) k.keys = keys;
        // Checked before this command's own m is read, so only a command after the m=0 one is an
        // error.
        if (k.last_chunk_seen) k.error = "a command after the last chunk";
        if (keys["m"] == "0") k.last_chunk_seen = true;
        at = end + 2;
    }
    return k;
}

// A sixel image as a terminal paints it: each pixel's colour register, and
// the registers' colours in percent.
struct SixelImage {
    // Set by the raster attributes. Before they arrive, pixels is empty and no painting lands
    // anywhere.
    int width = 0, height = 0;
    std::vector<int> pixels;  // register, -1 where nothing was painted
    std::map<int, std::array<int, 3>> registers;
    std::string error;
};

// Everything up to the first 'q' is the introducer, and the data runs to the closing ESC \. x is
// the column, band the strip of six rows, and reg the colour being painted.
SixelImage decode_sixel(const std::string& s) {
    SixelImage img;
    if (!s.starts_with("\x1bP") || !s.ends_with("\x1b\\")) {
        img.error = "not a device control string";
        return img;
    }
    std::size_t at = s.find('q');
    if (at == std::string::npos) {
        img.error = "no sixel introducer";
        return img;
    }
    const std::size_t end = s.size() - 2;
    ++at;
    // Reads digits from at, stopping at end. If there are no digits it gives 0.
    auto number = [&]() {
        int v = 0;
        while (at < end && s[at] >= '0' && s[at] <= '9') v = v * 10 + (s[at++] - '0');
        return v;
    };
    int x = 0, band = 0, reg = 0;
    while (at < end) {
        const char c = s[at];
        if (c == '"') {  // raster attributes: pixel shape, then the size
            ++at;
            int v[4] = {};
            for (int i = 0; i < 4; ++i) {
                v[i] = number();
                if (at < end && s[at] == ';') ++at;
            }
            // In "Pan;Pad;Ph;Pv the third and fourth numbers are the width and height. A new
            // buffer of -1 is made at that size.
            img.width = v[2], img.height = v[3];
            img.pixels.assign(static_cast<std::size_t>(img.width) * img.height, -1);
        } else if (c == '#') {
            ++at;
            reg = number();
            if (at < end && s[at] == ';') {
                ++at;
                int v[4] = {};
                for (int i = 0; i < 4; ++i) {
                    v[i] = number();
                    if (at < end && s[at] == ';') ++at;
                }
                // Colour system 2 is RGB, with each part in percent from 0 to 100.
                if (v[0] != 2) img.error = "a colour not in RGB";
                img.registers[reg] = {v[1], v[2], v[3]};
            }
        } else if (c == '$') {
            // $ returns to column 0 of the same band so another register can paint over it. -
            // moves to the next band of six rows.
            x = 0, ++at;
        } else if (c == '-') {
            x = 0, ++band, ++at;
        } else if (c == '!' || (c >= '?' && c <= '~')) {
            int repeat = 1;
            if (c == '!') {
                ++at;
                repeat = number();
            }
            // A data byte minus '?' holds six bits, bit b for the pixel b rows down the band: '~'
            // is 63, all six; 'A' is 2, only the second. After !, the count repeats the column, so
            // !5A paints five columns.
            const int bits = s[at++] - '?';
            for (int n = 0; n < repeat; ++n, ++x)
                for (int b = 0; b < 6; ++b) {
                    const int y = band * 6 + b;
                    // Pixels beyond the raster size are dropped.
                    if ((bits >> b & 1) && x < img.width && y < img.height)
                        img.pixels[static_cast<std::size_t>(y) * img.width + x] = reg;
                }
        } else {
            img.error = std::string("stray byte ") + std::to_string(int(c));
            return img;
        }
    }
    return img;
}

// The screen is painted from a seed of mode plus the terminal's columns, fitted by fit_image with
// the given step, and scaled to the fit's size. samples holds the colour values both encoders
// take.
struct Picture {
    con::Vga vga;
    TermSize term;
    ScreenFit fit;
    std::vector<uint8_t> samples;

    Picture(int mode, TermSize t, int step) : term(t), fit(con::fit_image(t, step)) {
        vtest::paint_random(vga, mode, static_cast<unsigned>(mode + t.cols));
        con::scale_screen(vga, fit.width, fit.height, samples);
    }
    std::string kitty() const {
        std::string out;
        con::encode_kitty(samples, fit, term, out);
        return out;
    }
    std::string sixel() const {
        std::string out;
        con::encode_sixel(samples, fit, out);
        return out;
    }
};

// At 7x15 pixels, 86x30 cells are 602x450 pixels, one wider on each side than the 600-wide
// picture. Columns 0 and 601 must be black, and column x otherwise shows sample x - 1.
TEST(TerminalImage, KittyImageIsThePicturePixelForPixel) {
    // 7x15 cells: the 600x450 picture in 86x30 cells leaves two pixels of black.
    for (int mode : {con::mode_vga320, con::mode_vga640}) {
        SCOPED_TRACE(mode);
        const Picture p(mode, TermSize{100, 30, 7, 15}, 1);
        const std::string out = p.kitty();
        ASSERT_TRUE(out.starts_with("\x1b_Ga=T,")) << out.substr(0, 40);
        ASSERT_TRUE(out.ends_with("\x1b\\"));
        const KittyImage k = decode_kitty(out);
        ASSERT_EQ(k.error, "");
        EXPECT_TRUE(k.last_chunk_seen);
        EXPECT_EQ(k.keys.at("q"), "2") << "quiet: an answer would arrive as typing";
        // The same id appears in kitty_image_delete, which is checked below.
        EXPECT_EQ(k.keys.at("i"), "7013");
        EXPECT_EQ(k.keys.at("C"), "1") << "the cursor stays";
        EXPECT_EQ(k.keys.at("c"), "86");
        EXPECT_EQ(k.keys.at("r"), "30");
        ASSERT_EQ(k.keys.at("s"), "602") << "exactly its cells: the terminal does not scale";
        ASSERT_EQ(k.keys.at("v"), "450");
        // f=24 means three bytes of RGB per pixel, hence 602 × 450 × 3 bytes.
        ASSERT_EQ(k.keys.at("f"), "24");
        ASSERT_EQ(k.pixels.size(), 602u * 450u * 3u);
        int wrong = 0;
        for (int y = 0; y < 450; ++y)
            for (int x = 0; x < 602; ++x) {
                const auto* px = reinterpret_cast<const uint8_t*>(&k.pixels[(y * 602 + x) * 3]);
                const bool inside = x >= 1 && x < 601;
                const uint32_t want = inside ? vtest::vga_colours[p.samples[y * 600 + x - 1]] : 0;
                const uint32_t got = uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
                wrong += got != want;
            }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(std::string(con::kitty_image_delete), "\x1b_Ga=d,d=I,i=7013,q=2\x1b\\")
        << "takes away the image the frames send, quietly";

    // An image small enough for one command: all its keys and its end there.
    const Picture small(con::mode_vga320, TermSize{4, 2, 2, 4}, 1);
    const KittyImage k = decode_kitty(small.kitty());
    EXPECT_EQ(k.error, "");
    EXPECT_EQ(k.commands, 1);
    EXPECT_EQ(k.keys.at("m"), "0");
    EXPECT_EQ(k.pixels.size(), 8u * 8u * 3u);
}

// Step 6 keeps the fit's height a multiple of six, so every sixel band is whole.
TEST(TerminalImage, SixelImageIsThePictureInTheVgaColours) {
    NEED_SIXEL();
    for (int mode : {con::mode_vga320, con::mode_vga640}) {
        SCOPED_TRACE(mode);
        const Picture p(mode, TermSize{100, 29, 10, 20}, 6);
        ASSERT_EQ(p.fit.height % 6, 0);
        const SixelImage img = decode_sixel(p.sixel());
        ASSERT_EQ(img.error, "");
        ASSERT_EQ(img.width, p.fit.width) << "at its own size: the terminal does not scale";
        ASSERT_EQ(img.height, p.fit.height);
        int wrong = 0;
        for (int i = 0; i < img.width * img.height; ++i) {
            const auto reg = img.registers.find(img.pixels[i]);
            if (reg == img.registers.end()) {
                ++wrong;
                continue;
            }
            // The register's percent is scaled back to 0..255 before comparing. For example, 33
            // reads as 33 × 255 / 100 = 84, which is within 3 of 85.
            const uint32_t want = vtest::vga_colours[p.samples[i]];
            for (int k = 0; k < 3; ++k) {
                const int exact = (want >> (16 - 8 * k)) & 0xFF;
                wrong += std::abs(reg->second[k] * 255 / 100 - exact) > 3;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Mode 13h in the DAC's colours: the sixteen, and a value past them whose
// entry a program set; both images carry each pixel's entry.
TEST(TerminalImage, ImagesAreInTheDacsColours) {
    // The top-left 160x60 pixels take value 200, beyond the sixteen. The rest cycle through 0 to
    // 15.
    con::Vga vga;
    vtest::paint(vga, con::mode_vga320,
                 [](int x, int y) { return y < 60 && x < 160 ? 200 : (x / 8 + y) % 16; });
    // Port 0x3C8 sets the DAC's write index to 200. Three writes to 0x3C9 give its red, green and
    // blue in six bits, 63, 31 and 0, which read back as 255, 125, 0.
    vga.out(0x3C8, 200);
    for (int v : {63, 31, 0}) vga.out(0x3C9, static_cast<uint8_t>(v));
    const con::Rgb set{255, 125, 0};
    ASSERT_EQ(vga.dac().colour(200), set);
    const auto& dac = vga.dac().colours();
    auto rgb = [&](int value) { return con::rgb24(dac[static_cast<std::size_t>(value)]); };

    const TermSize kitty_term{80, 30, 8, 16};
    const ScreenFit kitty_fit = con::fit_image(kitty_term, 1);
    // 80 cells of 8 pixels make the image 640 wide with no margin, so pixel i matches sample i.
    ASSERT_EQ(kitty_fit.width, kitty_fit.cols * 8) << "no margin in the image";
    std::vector<uint8_t> samples;
    con::scale_screen(vga, kitty_fit.width, kitty_fit.height, samples);
    // Value 200 must survive the scaling, or no pixel would test a DAC entry beyond the sixteen.
    ASSERT_NE(std::count(samples.begin(), samples.end(), 200), 0);
    std::string out;
    // The DAC is passed to the encoder here, unlike in the earlier tests.
    con::encode_kitty(samples, kitty_fit, kitty_term, out, dac);
    const KittyImage k = decode_kitty(out);
    ASSERT_EQ(k.pixels.size(), samples.size() * 3);
    int wrong = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto* px = reinterpret_cast<const uint8_t*>(&k.pixels[i * 3]);
        wrong += (uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2]) != rgb(samples[i]);
    }
    EXPECT_EQ(wrong, 0);

    // The kitty half has already run; the sixel half needs sixel built in.
    if (!con::sixel_available()) return;
    const TermSize sixel_term{100, 29, 10, 20};
    const ScreenFit sixel_fit = con::fit_image(sixel_term, 6);
    // samples is refilled at the sixel fit's size, so index i matches the decoded raster.
    con::scale_screen(vga, sixel_fit.width, sixel_fit.height, samples);
    out.clear();
    con::encode_sixel(samples, sixel_fit, out, dac);
    const SixelImage img = decode_sixel(out);
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(img.width * img.height, static_cast<int>(samples.size()));
    wrong = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto reg = img.registers.find(img.pixels[i]);
        if (reg == img.registers.end()) {
            ++wrong;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const int exact = static_cast<int>(rgb(samples[i]) >> (16 - 8 * c) & 0xFF);
            wrong += std::abs(reg->second[c] * 255 / 100 - exact) > 3;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
