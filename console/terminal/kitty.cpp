// Encoded here rather than by libchafa: chafa 1.12 pads every 512-byte
// chunk's base64 on its own and gets the last byte of each wrong, which
// changes one pixel in 128.
#include "console/terminal/kitty.h"

#include "console/terminal/frame.h"

namespace con {

namespace {

// Base64 characters in one command at most, a multiple of 4.
constexpr std::size_t chunk_chars = 4096;

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Appends `in` to `out` as base64. Every 3 bytes become 4 characters, rounded up, so 4 bytes
// reserve (4+2)/3*4 = 8.
void base64(const std::vector<uint8_t>& in, std::string& out) {
    out.reserve(out.size() + (in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Each full group of three bytes forms 24 bits, which are read off as four 6-bit digits, high
    // bits first.
    for (; i + 3 <= in.size(); i += 3) {
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        out += base64_digits[v >> 18];
        out += base64_digits[v >> 12 & 63];
        out += base64_digits[v >> 6 & 63];
        out += base64_digits[v & 63];
    }
    // With one or two bytes left, the missing bits are zero and '=' pads to four characters; a
    // lone 0xFF gives "/w==".
    if (i < in.size()) {
        const bool two = i + 1 < in.size();
        const uint32_t v = uint32_t(in[i]) << 16 | (two ? uint32_t(in[i + 1]) << 8 : 0);
        out += base64_digits[v >> 18];
        out += base64_digits[v >> 12 & 63];
        out += two ? base64_digits[v >> 6 & 63] : '=';
        out += '=';
    }
}

}  // namespace

void encode_kitty(const std::vector<uint8_t>& pixels, const ScreenFit& fit, const TermSize& t,
                  std::string& out, const std::array<Rgb, 256>& dac) {
    // The image covers whole cells, so the terminal never scales it: 80 columns of 8-pixel cells
    // give 640 pixels.
    const int w = fit.cols * t.cell_width, h = fit.rows * t.cell_height;
    if (w <= 0 || h <= 0) return;
    // Half the spare pixels go on each side; a width of 640 and a picture of 600 give a left of
    // 20.
    const int left = (w - fit.width) / 2, top = (h - fit.height) / 2;

    // Zero-filled, so whatever the picture leaves uncovered stays black.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0);
    for (int y = 0; y < fit.height && top + y < h; ++y) {
        const uint8_t* src = &pixels[static_cast<std::size_t>(y) * fit.width];
        uint8_t* dst = &rgb[(static_cast<std::size_t>(top + y) * w + left) * 3];
        for (int x = 0; x < fit.width && left + x < w; ++x) {
            const Rgb c = dac[src[x]];
            *dst++ = c.r;
            *dst++ = c.g;
            *dst++ = c.b;
        }
    }
    std::string data;
    base64(rgb, data);

    // Chunks of at most chunk_chars characters; only the first carries the image's settings, and
    // m=1 marks that another chunk follows.
    for (std::size_t at = 0; at < data.size(); at += chunk_chars) {
        out += "\x1b_G";
        if (at == 0) {
            out += "a=T,q=2,C=1,i=7013,f=24,s=" + std::to_string(w) + ",v=" + std::to_string(h) +
                   ",c=" + std::to_string(fit.cols) + ",r=" + std::to_string(fit.rows) + ',';
        }
        out += at + chunk_chars < data.size() ? "m=1;" : "m=0;";
        out.append(data, at, chunk_chars);
        out += "\x1b\\";
    }
}

}  // namespace con
