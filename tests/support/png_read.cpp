/*
 * Reads PNG and APNG bytes strictly, throwing on anything outside a narrow form: indexed colour of
 * 1, 2, 4 or 8 bits or 8-bit RGB, with filter type none on every line. read_apng walks the chunks
 * once, checking CRCs, chunk order and the shared animation sequence numbers. It gathers each
 * frame's compressed data and inflates everything only after IEND. shown_after_each then draws the
 * frames over the default image to give what is on screen after each one, and rgb_pixels flattens
 * an image to 0xRRGGBB values.
 */
#include "support/png_read.h"

#include <zlib.h>

namespace vtest {

namespace {

uint32_t get32(const std::string& s, std::size_t at) {
    // Big-endian, as all PNG numbers are; throws when fewer than 4 bytes remain.
    if (at + 4 > s.size()) throw std::runtime_error("PNG cut short");
    auto b = [&](std::size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i]));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

uint16_t get16(const std::string& s, std::size_t at) {
    // Reads 4 bytes and keeps the top two, so 4 bytes must remain even for a 16-bit field; fcTL's
    // delay at offset 22 of its 26 bytes just fits.
    return static_cast<uint16_t>(get32(s, at) >> 16);
}

// Image data deflated with a filter byte before each line, which must be
// "none", `depth` bits a pixel, every pixel inside the palette; a last
// byte's spare bits must be 0. `colours` 0 for three bytes a pixel, red,
// green, blue, read into the frame's rgb.
con::Frame inflate_frame(const std::string& data, uint32_t width, uint32_t height, int depth,
                         std::size_t colours) {
    // A line is its filter byte plus its packed pixels rounded up to whole bytes: width 5 at 2
    // bits is 10 bits, so 2 bytes and a line of 3.
    const std::size_t w = width, h = height, line = colours ? 1 + (w * depth + 7) / 8 : 1 + w * 3;
    std::string raw(line * h, '\0');
    uLongf raw_size = raw.size();
    // The inflated data must fill the buffer exactly; too little fails the size check, and too
    // much makes uncompress fail.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size,
                   reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK ||
        raw_size != raw.size())
        throw std::runtime_error("bad image data");
    con::Frame f{static_cast<int>(width), static_cast<int>(height), {}, {}};
    if (!colours) {
        f.rgb.resize(std::size_t{width} * h);
        for (std::size_t y = 0; y < h; ++y) {
            if (raw[y * line] != 0)
                throw std::runtime_error("a line with a filter other than none");
            for (std::size_t x = 0; x < width; ++x) {
                const auto* px =
                    reinterpret_cast<const uint8_t*>(raw.data() + y * line + 1 + 3 * x);
                f.rgb[y * width + x] = uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
            }
        }
        return f;
    }
    f.pixels.resize(w * h);
    const unsigned mask = (1u << depth) - 1;
    for (std::size_t y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(raw.data()) + y * line;
        if (row[0] != 0) throw std::runtime_error("a line with a filter other than none");
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t bit = x * depth;
            // Pixels sit from the top bit of each byte down: at depth 2, pixel 1 starts at bit 2
            // and is shifted right by 4.
            const auto v = static_cast<uint8_t>(row[1 + bit / 8] >> (8 - depth - bit % 8) & mask);
            if (v >= colours) throw std::runtime_error("a pixel outside the palette");
            f.pixels[y * w + x] = v;
        }
        // Width 5 at depth 2 uses 2 bits of the last byte, so its low 6 bits must be 0.
        const std::size_t used = w * depth % 8;
        if (used != 0 && (row[line - 1] & ((1u << (8 - used)) - 1)) != 0)
            throw std::runtime_error("spare bits set at a line's end");
    }
    return f;
}

}  // namespace

Apng read_apng(const std::string& bytes) {
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw std::runtime_error("no PNG signature");
    Apng a;
    PngImage& img = a.image;
    uint32_t width = 0, height = 0, frames_said = 0, next_seq = 0;
    std::string idat;
    std::vector<std::string> frame_data;  // per fcTL, its fdAT chunks (or the IDAT's)
    bool ended = false, seen_idat = false, idat_in_animation = false, rgb = false;
    // fcTL and fdAT share one counter that starts at 0, and each chunk must carry the next number.
    auto sequence = [&](const std::string& data) {
        if (get32(data, 0) != next_seq++)
            throw std::runtime_error("animation chunk out of sequence");
    };
    for (std::size_t at = 8; !ended;) {
        const uint32_t len = get32(bytes, at);
        // The 12 bytes are the length, type and CRC around the data. A file without IEND runs out
        // and throws here or in get32.
        if (at + 12 + len > bytes.size()) throw std::runtime_error("PNG chunk cut short");
        const std::string type = bytes.substr(at + 4, 4), data = bytes.substr(at + 8, len);
        const auto* p = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        // The CRC covers the type and data, not the length.
        if (crc32(0, p, len + 4) != get32(bytes, at + 8 + len))
            throw std::runtime_error("bad CRC in " + type);
        if (type == "IHDR") {
            width = get32(data, 0);
            height = get32(data, 4);
            img.depth = static_cast<unsigned char>(data.at(8));
            // Bytes 8 to 12 are depth, colour type, compression, filter and interlace. Only 8, 2,
            // 0, 0, 0 is read as RGB; anything else must be colour type 3 with zeros and an
            // allowed depth.
            if (data.substr(8) == std::string("\x08\x02\0\0\0", 5))
                rgb = true;
            else if ((img.depth != 1 && img.depth != 2 && img.depth != 4 && img.depth != 8) ||
                     data.substr(9) != std::string("\x03\0\0\0", 4))
                throw std::runtime_error("not indexed colour of 1, 2, 4 or 8 bits nor 8-bit RGB");
        } else if (type == "PLTE") {
            // Whole triples only; leftover bytes at the end are ignored.
            for (std::size_t i = 0; i + 2 < data.size(); i += 3)
                img.palette.push_back(con::Rgb{static_cast<uint8_t>(data[i]),
                                               static_cast<uint8_t>(data[i + 1]),
                                               static_cast<uint8_t>(data[i + 2])});
        } else if (type == "tRNS") {
            if (img.palette.empty() || data.size() > img.palette.size())
                throw std::runtime_error("tRNS before PLTE or longer than it");
            img.alpha.assign(data.begin(), data.end());
        } else if (type == "acTL") {
            if (seen_idat) throw std::runtime_error("acTL after the image data");
            a.animated = true;
            frames_said = get32(data, 0);
            a.plays = get32(data, 4);
        } else if (type == "fcTL") {
            if (!a.animated) throw std::runtime_error("fcTL without acTL");
            sequence(data);
            ApngFrame f;
            f.pixels.width = static_cast<int>(get32(data, 4));
            f.pixels.height = static_cast<int>(get32(data, 8));
            f.x = get32(data, 12);
            f.y = get32(data, 16);
            f.delay_num = get16(data, 20);
            f.delay_den = get16(data, 22);
            f.dispose = static_cast<uint8_t>(data.at(24));
            f.blend = static_cast<uint8_t>(data.at(25));
            // Frames may not be empty or reach past the image's edges.
            if (f.pixels.width == 0 || f.pixels.height == 0 ||
                f.x + static_cast<uint32_t>(f.pixels.width) > width ||
                f.y + static_cast<uint32_t>(f.pixels.height) > height)
                throw std::runtime_error("a frame outside the image");
            // An fcTL before any IDAT makes the default image the animation's first frame.
            if (!seen_idat) idat_in_animation = true;
            a.frames.push_back(f);
            frame_data.emplace_back();
        } else if (type == "IDAT") {
            seen_idat = true;
            idat += data;
        } else if (type == "fdAT") {
            if (frame_data.empty() || !seen_idat) throw std::runtime_error("fdAT without its fcTL");
            sequence(data);
            // The 4-byte sequence number is dropped, and the rest joins the latest frame's data.
            frame_data.back() += data.substr(4);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    // RGB must come without a palette, and indexed colour with one. For RGB, a palette size of 0
    // then selects the RGB branch of inflate_frame.
    if (rgb != img.palette.empty()) throw std::runtime_error("a palette with RGB, or none without");
    img.frame = inflate_frame(idat, width, height, img.depth, img.palette.size());
    if (a.animated && frames_said != a.frames.size())
        throw std::runtime_error("acTL counts another number of frames");
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        ApngFrame& f = a.frames[i];
        if (i == 0 && idat_in_animation) {
            if (f.x != 0 || f.y != 0 || f.pixels.width != img.frame.width ||
                f.pixels.height != img.frame.height)
                throw std::runtime_error("the first frame is not the whole image");
            // This frame's fdAT data stays empty; its pixels are the already inflated IDAT.
            f.pixels = img.frame;
        } else {
            f.pixels = inflate_frame(frame_data[i], static_cast<uint32_t>(f.pixels.width),
                                     static_cast<uint32_t>(f.pixels.height), img.depth,
                                     img.palette.size());
        }
    }
    return a;
}

PngImage read_png(const std::string& bytes) { return read_apng(bytes).image; }

std::vector<con::Frame> shown_after_each(const Apng& a) {
    std::vector<con::Frame> out;
    con::Frame canvas = a.image.frame;
    const std::vector<uint8_t>& alpha = a.image.alpha;
    // Indexes past the end of tRNS count as opaque, as PNG defines.
    auto opaque = [&](uint8_t v) { return v >= alpha.size() || alpha[v] == 255; };
    // What a viewer without animation shows, and each frame drawn in place,
    // must hide nothing behind them.
    for (const uint8_t v : canvas.pixels)
        if (!opaque(v)) throw std::runtime_error("a clear pixel in the default image");
    for (const ApngFrame& f : a.frames) {
        // Only dispose 0 (leave the canvas) and blend 0 (replace) or 1 (over) are accepted.
        if (f.dispose != 0 || f.blend > 1) throw std::runtime_error("a dispose or blend not used");
        for (int y = 0; y < f.pixels.height; ++y)
            for (int x = 0; x < f.pixels.width; ++x) {
                const uint8_t v = f.pixels.at(x, y);
                const uint8_t opacity = v < alpha.size() ? alpha[v] : 255;
                if (opacity != 0 && opacity != 255)
                    throw std::runtime_error("a pixel neither clear nor opaque");
                // Replacing with a clear pixel would uncover nothing, so a clear pixel is only
                // allowed when blending over.
                if (f.blend == 0 && opacity == 0)
                    throw std::runtime_error("a clear pixel drawn in place of what was there");
                // An opaque pixel overwrites the canvas at the frame's offset, while a clear one
                // leaves it as it was.
                if (opacity == 255) canvas.pixels[(f.y + y) * canvas.width + f.x + x] = v;
            }
        out.push_back(canvas);
    }
    return out;
}

std::vector<uint32_t> rgb_pixels(const PngImage& png) {
    // An RGB image returns its own values; an indexed one is looked up in the palette.
    if (!png.frame.rgb.empty()) return png.frame.rgb;
    std::vector<uint32_t> out;
    out.reserve(png.frame.pixels.size());
    for (const uint8_t i : png.frame.pixels) {
        const con::Rgb c = png.palette.at(i);
        out.push_back(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
    }
    return out;
}

}  // namespace vtest
