#include "console/run/pictureout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "console/os/io.h"
#include "console/os/newfile.h"
#include "console/os/signalreset.h"
#include "console/run/session.h"
#include "console/terminal/caps.h"
#include "console/terminal/lines.h"
#ifdef VORK_HAVE_FONT
#include "console/monitor/aspect.h"
#include "console/monitor/font.h"
#include "console/monitor/png.h"
#include "console/monitor/pngbands.h"
#include "console/monitor/render.h"
#include "console/monitor/textbands.h"
#endif

namespace con {

namespace {

std::string reason(int err) { return std::strerror(err); }

// 0, or the errno of the write that failed.
int write_whole(int fd, std::string_view bytes) { return write_all(fd, bytes) ? 0 : errno; }

bool is_png(int fd) {
    static constexpr char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    char head[sizeof signature];
    std::size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got == sizeof head && std::memcmp(head, signature, sizeof head) == 0;
}

// A thumbnail is the first screen at half its size: 360x200 for the PC's
// own 80x25, small enough for a grid of them on a phone, and every letter
// still a few dots wide.
[[maybe_unused]] constexpr int thumbnail_shrink = 2;

// A band of a picture drawn at a time: about this many pixels (a byte each,
// or four for colours of their own), whole text rows, at least one.
[[maybe_unused]] constexpr std::size_t band_pixels = std::size_t{1} << 20;

[[maybe_unused]] constexpr const char* no_png_files =
    "this build writes no PNG files (it was built without a text-mode font or zlib)";

#ifdef VORK_HAVE_FONT
// Only a picture too large for the format makes the encoder give nothing:
// every size it is handed was checked by the caller or fits.
std::string checked(const std::string& png) {
    return png.empty() ? "the picture is too large for a PNG file" : std::string();
}

std::string write_png(const std::string& path, const std::string& png) {
    if (std::string why = checked(png); !why.empty()) return why;
    return write_whole_file(path, png);
}

// Why the look's font cannot draw: this build was made without its file.
std::string font_missing(const TextLook& look) {
    if (look_glyphs(look).height != 0) return {};
    return std::string("this build has no ") + font_name(look.font, look.face) +
           " (its font file was missing when it was built)";
}

// What `make` gives; running out of memory is one more reason it fails.
template <typename Make>
std::string making(Make&& make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return reason(ENOMEM);
    }
}

// A text picture's bands written as one PNG into `png`, in the look's font
// bands; "" or why not.
std::string banded_png(std::string& png, const BandedPicture& p, int scale, const TextLook& look) {
    png.clear();
    const bool done = write_banded(p, scale, band_lines(p, look_glyphs(look).height, band_pixels),
                                   [&](std::string_view piece) {
                                       png.append(piece);
                                       return true;
                                   });
    if (!done) png.clear();
    return checked(png);
}
#endif

}  // namespace

std::string png_refusal(const std::string& path, const std::string& source) {
    if (path == "-") return {};
    struct stat out, in;
    // Nothing there is made new; what is no ordinary file is refused as the
    // write refuses it.
    if (::stat(path.c_str(), &out) != 0 || !S_ISREG(out.st_mode)) return {};
    if (::stat(source.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        return "the picture to read, not replaced";
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return "cannot be read to see that it is a PNG file (" + reason(errno) + ")";
    const bool png = is_png(fd);
    ::close(fd);
    return png ? std::string() : "not a PNG file, not replaced";
}

std::pair<uint64_t, uint64_t> text_png_size(uint32_t rows, int scale, const TextLook& look) {
#ifdef VORK_HAVE_FONT
    const uint64_t height = static_cast<uint64_t>(look_glyphs(look).height);
    const uint64_t width = height ? static_cast<uint64_t>(look.spacing) : 0;
    uint64_t lines = rows * height;
    if (look.aspect) lines = static_cast<uint64_t>(stretched_height(static_cast<int64_t>(lines)));
    return {look.columns * width * static_cast<unsigned>(scale),
            lines * static_cast<unsigned>(scale)};
#else
    (void)rows, (void)scale, (void)look;
    return {0, 0};
#endif
}

std::string text_png(std::string& png, const uint8_t* cells, uint32_t rows, int scale,
                     const TextLook& look) {
#ifdef VORK_HAVE_FONT
    if (std::string why = font_missing(look); !why.empty()) return why;
    if (!look.cellcolours.empty() &&
        look.cellcolours.size() != std::size_t{rows} * look.columns * 2)
        return "the cells' own colours are not one pair a cell";
    return making([&] { return banded_png(png, text_bands(cells, rows, look), scale, look); });
#else
    (void)png, (void)cells, (void)rows, (void)scale, (void)look;
    return no_png_files;
#endif
}

std::string write_text_png(const std::string& path, const uint8_t* cells, uint32_t rows, int scale,
                           const TextLook& look) {
    std::string png;
    if (std::string why = text_png(png, cells, rows, scale, look); !why.empty()) return why;
    return write_whole_file(path, png);
}

std::string text_thumbnail_png(std::string& png, const uint8_t* cells, uint32_t rows,
                               const TextLook& look) {
#ifdef VORK_HAVE_FONT
    if (std::string why = font_missing(look); !why.empty()) return why;
    return making([&] {
        return banded_png(png, thumbnail_bands(cells, rows, look, thumbnail_shrink), 1, look);
    });
#else
    (void)png, (void)cells, (void)rows, (void)look;
    return no_png_files;
#endif
}

std::string write_raster_png(const std::string& path, const uint8_t* pix, uint32_t width,
                             uint32_t lines, int scale, const std::vector<uint32_t>& palette) {
#ifdef VORK_HAVE_FONT
    return making([&] {
        Frame f;
        f.width = static_cast<int>(width);
        f.height = static_cast<int>(lines);
        f.pixels.resize(std::size_t{width} * lines);
        // The VGA's four planes: the low four bits are the colour.
        for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = pix[i] & 15;
        if (palette.size() == 16)
            for (std::size_t i = 0; i < 16; ++i)
                f.dac[i] =
                    Rgb{static_cast<uint8_t>(palette[i] >> 16),
                        static_cast<uint8_t>(palette[i] >> 8), static_cast<uint8_t>(palette[i])};
        return write_png(path, encode_picture(f, scale));
    });
#else
    (void)path, (void)pix, (void)width, (void)lines, (void)scale, (void)palette;
    return no_png_files;
#endif
}

std::string print_text(const uint8_t* cells, uint32_t rows, const TextLook& look,
                       const uint32_t* arrived, unsigned baud) {
    const TermCaps caps = detect_caps(Session::get().settings.colours, term_env());
    std::string out;
    std::vector<LinePart> parts;
    try {
        std::vector<std::size_t> marks;
        encode_lines(cells, rows, caps, out, look, arrived ? &marks : nullptr);
        if (arrived) parts = paced_parts(marks, arrived, baud);
    } catch (const std::bad_alloc&) {
        return reason(ENOMEM);
    }
    std::fflush(stdout);
    // Cut off by Ctrl-C or a hang-up, the rows so far leave the terminal in
    // their colours: the signal resets them on its way out.
    const ResetOnSignal reset(STDOUT_FILENO, "\x1b[0m");
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::size_t sent = 0;
    for (const LinePart& part : parts) {
        // Each deadline counts from the start, not from the write before,
        // so a slow write never puts the rest behind the modem.
        std::this_thread::sleep_until(start + std::chrono::microseconds(part.at_us));
        const std::string_view bytes = std::string_view(out).substr(sent, part.end - sent);
        if (const int err = write_whole(STDOUT_FILENO, bytes)) return reason(err);
        sent = part.end;
    }
    const int err = write_whole(STDOUT_FILENO, std::string_view(out).substr(sent));
    return err ? reason(err) : std::string();
}

}  // namespace con
