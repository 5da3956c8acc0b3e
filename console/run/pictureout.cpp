#include "console/run/pictureout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "console/run/session.h"
#include "console/terminal/caps.h"
#include "console/terminal/lines.h"
#ifdef VORK_HAVE_FONT
#include "console/monitor/png.h"
#include "console/monitor/render.h"
#include "console/os/io.h"
#endif

namespace con {

namespace {

constexpr std::size_t rowbytes = screen_cols * 2;

std::string reason(int err) { return std::strerror(err); }

// 0, or the errno of the write that failed.
int write_whole(int fd, const std::string& bytes) { return write_all(fd, bytes) ? 0 : errno; }

std::string to_stdout(const std::string& bytes) {
    std::fflush(stdout);
    const int err = write_whole(STDOUT_FILENO, bytes);
    return err ? reason(err) : std::string();
}

// A new file beside `path`, under a name of its own: created here, never one
// that was there already.
int create_beside(const std::string& path, std::string& name) {
    for (unsigned n = 0;; ++n) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.part", static_cast<long>(getpid()), n);
        name = path + suffix;
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || n >= 100) return fd;
    }
}

#ifdef VORK_HAVE_FONT
std::string write_png(const std::string& path, const std::string& png) {
    // Only a picture too large for the format makes the encoder give nothing:
    // every size it is handed was checked by the caller or fits.
    if (png.empty()) return "the picture is too large for a PNG file";
    return write_whole_file(path, png);
}
#endif

}  // namespace

std::string write_whole_file(const std::string& path, const std::string& bytes) {
    if (path == "-") {
        if (isatty(STDOUT_FILENO)) return "standard output is a terminal, not a file";
        return to_stdout(bytes);
    }
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return S_ISDIR(st.st_mode) ? reason(EISDIR) : "not an ordinary file";
    std::string part;
    const int fd = create_beside(path, part);
    if (fd < 0) return reason(errno);
    int err = write_whole(fd, bytes);
    // On the disk before it takes the old file's place, so that a crash leaves
    // one or the other whole.
    if (!err && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(part.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(part.c_str());
        return reason(err);
    }
    return {};
}

std::string write_text_png(const std::string& path, const uint8_t* cells, uint32_t rows,
                           int scale) {
#ifdef VORK_HAVE_FONT
    try {
        Frame shown;
        render_cells(cells, static_cast<int>(rows), true, shown);
        // The second phase only over the rows whose look changes with it.
        uint32_t from = rows, to = 0;
        for (uint32_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < screen_cols; ++c) {
                const uint8_t* cell = cells + r * rowbytes + 2 * c;
                if (!blink_shows(cell[0], cell[1])) continue;
                from = std::min(from, r);
                to = r;
            }
        std::vector<PngBand> bands;
        if (from < rows) {
            PngBand hidden;
            hidden.y = static_cast<int>(from) * cell_height;
            render_cells(cells + from * rowbytes, static_cast<int>(to - from + 1), false,
                         hidden.lines);
            bands.push_back(std::move(hidden));
        }
        return write_png(path, encode_picture(shown, scale, bands, char_blink_frames, vga_hz));
    } catch (const std::bad_alloc&) {
        return reason(ENOMEM);
    }
#else
    (void)path, (void)cells, (void)rows, (void)scale;
    return "this build writes no PNG files (it was built without a text-mode font or zlib)";
#endif
}

std::string write_raster_png(const std::string& path, const uint8_t* pix, uint32_t width,
                             uint32_t lines, int scale) {
#ifdef VORK_HAVE_FONT
    try {
        Frame f;
        f.width = static_cast<int>(width);
        f.height = static_cast<int>(lines);
        f.pixels.resize(std::size_t{width} * lines);
        // The VGA's four planes: the low four bits are the colour.
        for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = pix[i] & 15;
        return write_png(path, encode_picture(f, scale));
    } catch (const std::bad_alloc&) {
        return reason(ENOMEM);
    }
#else
    (void)path, (void)pix, (void)width, (void)lines, (void)scale;
    return "this build writes no PNG files (it was built without a text-mode font or zlib)";
#endif
}

std::string print_text(const uint8_t* cells, uint32_t rows) {
    const TermCaps caps = detect_caps(Session::get().settings.colours, term_env());
    std::string out;
    try {
        encode_lines(cells, rows, caps, out);
    } catch (const std::bad_alloc&) {
        return reason(ENOMEM);
    }
    return to_stdout(out);
}

}  // namespace con
