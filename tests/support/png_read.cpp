#include "support/png_read.h"

#include <zlib.h>

namespace vtest {

namespace {

uint32_t get32(const std::string& s, std::size_t at) {
    if (at + 4 > s.size()) throw std::runtime_error("PNG cut short");
    auto b = [&](std::size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i]));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

}  // namespace

PngImage read_png(const std::string& bytes) {
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw std::runtime_error("no PNG signature");
    PngImage img;
    std::string idat;
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        const uint32_t len = get32(bytes, at);
        if (at + 12 + len > bytes.size()) throw std::runtime_error("PNG chunk cut short");
        const std::string type = bytes.substr(at + 4, 4), data = bytes.substr(at + 8, len);
        const auto* p = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        if (crc32(0, p, len + 4) != get32(bytes, at + 8 + len))
            throw std::runtime_error("bad CRC in " + type);
        if (type == "IHDR") {
            img.frame.width = static_cast<int>(get32(data, 0));
            img.frame.height = static_cast<int>(get32(data, 4));
            if (data.substr(8) != std::string("\x08\x03\0\0\0", 5))
                throw std::runtime_error("not 8-bit indexed colour");
        } else if (type == "PLTE") {
            for (std::size_t i = 0; i + 2 < data.size(); i += 3)
                img.palette.push_back(con::Rgb{static_cast<uint8_t>(data[i]),
                                               static_cast<uint8_t>(data[i + 1]),
                                               static_cast<uint8_t>(data[i + 2])});
        } else if (type == "IDAT") {
            idat += data;
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    const auto w = static_cast<std::size_t>(img.frame.width),
               h = static_cast<std::size_t>(img.frame.height);
    std::string raw((w + 1) * h, '\0');
    uLongf raw_size = raw.size();
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size,
                   reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
        raw_size != raw.size())
        throw std::runtime_error("bad image data");
    img.frame.pixels.resize(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        if (raw[y * (w + 1)] != 0) throw std::runtime_error("a line with a filter other than none");
        for (std::size_t x = 0; x < w; ++x) {
            const auto v = static_cast<uint8_t>(raw[y * (w + 1) + 1 + x]);
            if (v >= img.palette.size()) throw std::runtime_error("a pixel outside the palette");
            img.frame.pixels[y * w + x] = v;
        }
    }
    return img;
}

}  // namespace vtest
