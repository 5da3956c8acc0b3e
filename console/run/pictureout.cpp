#include "console/run/pictureout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "console/os/io.h"
#include "console/os/paths.h"
#include "console/os/signalhold.h"
#include "console/run/session.h"
#include "console/run/testhooks.h"
#include "console/terminal/caps.h"
#include "console/terminal/lines.h"
#ifdef VORK_HAVE_FONT
#include "console/monitor/aspect.h"
#include "console/monitor/font.h"
#include "console/monitor/png.h"
#include "console/monitor/render.h"
#include "console/monitor/shrink.h"
#endif

namespace con {

namespace {

std::string reason(int err) { return std::strerror(err); }

// 0, or the errno of the write that failed.
int write_whole(int fd, std::string_view bytes) { return write_all(fd, bytes) ? 0 : errno; }

std::string to_stdout(const std::string& bytes) {
    std::fflush(stdout);
    const int err = write_whole(STDOUT_FILENO, bytes);
    return err ? reason(err) : std::string();
}

// Signals from outside that end the program, held off while a part file
// stands beside the picture: the file is renamed or removed first, and the
// signal takes effect then. The file's bytes are made before it is created,
// so only the writing and the sync wait for it.
sigset_t ending_signals() {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU})
        sigaddset(&s, sig);
    return s;
}

// A new file in the directory `dir` beside `base`, under a name of its own:
// created here, never one that was there already. The name is `base` and a
// suffix, `base` cut short where both would not fit in a name the file
// system takes, so any name that fits has a part file that fits too.
int create_beside(int dir, const std::string& base, mode_t mode, std::string& name) {
    long longest = ::fpathconf(dir, _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    for (unsigned n = 0;; ++n) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.part", static_cast<long>(getpid()), n);
        const std::size_t room = static_cast<std::size_t>(longest) - std::strlen(suffix);
        std::size_t keep = std::min(base.size(), room);
        // Cut at a character's start, so the name stays whole UTF-8.
        while (keep > 0 && keep < base.size() && (base[keep] & 0xC0) == 0x80) --keep;
        name = base.substr(0, keep) + suffix;
        const int fd =
            ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST || n >= 100) return fd;
    }
}

bool all_digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The bytes into the part file and onto the disk, with the old file's
// permissions where one is replaced, and the file closed; 0 or the errno of
// what failed.
int fill(int fd, const std::string& bytes, const struct stat* old) {
    if (test_hooks().while_writing) test_hooks().while_writing();
    int err = old && ::fchmod(fd, old->st_mode & 0777) != 0 ? errno : 0;
    if (!err) err = write_whole(fd, bytes);
    // On the disk before it takes the old file's place, so that a crash leaves
    // one or the other whole. Any failure is the write's: EROFS is a disk gone
    // read-only after an error, the bytes maybe lost; the part file is always
    // an ordinary file, for which a sound file system never gives EINVAL.
    if (!err)
        err = test_hooks().sync_error ? test_hooks().sync_error : (::fsync(fd) == 0 ? 0 : errno);
    if (::close(fd) != 0 && !err) err = errno;
    return err;
}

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

std::string write_whole_file(const std::string& path, const std::string& bytes) {
    if (path == "-") {
        if (isatty(STDOUT_FILENO)) return "standard output is a terminal, not a file";
        return to_stdout(bytes);
    }
    // The part file is made in the file's directory under a short name of its
    // own, so that a name near the longest a file system takes still fits.
    const std::string base = base_name(path);
    if (base.empty() || base == "." || base == "..") return reason(EISDIR);
    const int dir = ::open(parent_dir(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return reason(errno);
    std::string why = write_whole_at(dir, base, bytes);
    ::close(dir);
    return why;
}

std::string write_whole_at(int dir, const std::string& name, const std::string& bytes) {
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) &&
        !S_ISLNK(st.st_mode))
        return S_ISDIR(st.st_mode) ? reason(EISDIR) : "not an ordinary file";
    // An old file's permissions stay with the picture that replaces it; the
    // part file is the writer's alone until then.
    struct stat old;
    const bool replacing = ::fstatat(dir, name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode);
    int err = 0;
    {
        const SignalHold held(ending_signals());
        std::string part;
        const int fd = create_beside(dir, name, replacing ? 0600 : 0666, part);
        if (fd < 0) {
            err = errno;
        } else {
            err = fill(fd, bytes, replacing ? &old : nullptr);
            if (!err && ::renameat(dir, part.c_str(), dir, name.c_str()) != 0) err = errno;
            if (err) ::unlinkat(dir, part.c_str(), 0);
        }
    }
    return err ? reason(err) : std::string();
}

std::string part_file_base(const std::string& name) {
    // create_beside's suffix: ".PID-N.part".
    constexpr std::string_view part = ".part";
    if (!name.ends_with(part)) return {};
    const std::string_view rest = std::string_view(name).substr(0, name.size() - part.size());
    const std::size_t dash = rest.rfind('-');
    const std::size_t dot = dash == std::string_view::npos ? dash : rest.rfind('.', dash);
    if (dot == std::string_view::npos || dot == 0 || !all_digits(rest.substr(dash + 1)) ||
        !all_digits(rest.substr(dot + 1, dash - dot - 1)))
        return {};
    return std::string(rest.substr(0, dot));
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
    return making([&] {
        const int height = look_glyphs(look).height;
        const std::size_t rowbytes = std::size_t{look.columns} * 2;
        Frame shown;
        render_cells(cells, static_cast<int>(rows), true, look, shown);
        // The second phase only over the rows whose look changes with it.
        uint32_t from = rows, to = 0;
        for (uint32_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < look.columns; ++c) {
                const uint8_t* cell = cells + r * rowbytes + 2 * c;
                if (!blink_shows(cell[0], cell[1], look)) continue;
                from = std::min(from, r);
                to = r;
            }
        std::vector<PngBand> bands;
        if (from < rows) {
            PngBand hidden;
            hidden.y = static_cast<int>(from) * height;
            TextLook band = look;
            if (!band.cellcolours.empty())
                band.cellcolours.assign(look.cellcolours.begin() + from * look.columns * 2,
                                        look.cellcolours.begin() + (to + 1) * look.columns * 2);
            render_cells(cells + from * rowbytes, static_cast<int>(to - from + 1), false, band,
                         hidden.lines);
            if (look.aspect) {
                StretchedBand band = stretch_rows(hidden.lines, hidden.y, shown.height);
                hidden = {band.y, std::move(band.lines)};
            }
            bands.push_back(std::move(hidden));
        }
        if (look.aspect) shown = stretch_rows(shown, 0, shown.height).lines;
        png = encode_picture(shown, scale, bands, char_blink_frames, vga_hz);
        return checked(png);
    });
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
        Frame screen;
        const uint32_t shown = std::min<uint32_t>(rows, 25);
        TextLook first = look;
        if (first.cellcolours.size() > std::size_t{shown} * look.columns * 2)
            first.cellcolours.resize(std::size_t{shown} * look.columns * 2);
        render_cells(cells, static_cast<int>(shown), true, first, screen);
        png = encode_picture(shrink_frame(screen, thumbnail_shrink), 1);
        return checked(png);
    });
#else
    (void)png, (void)cells, (void)rows, (void)look;
    return no_png_files;
#endif
}

std::string write_raster_png(const std::string& path, const uint8_t* pix, uint32_t width,
                             uint32_t lines, int scale) {
#ifdef VORK_HAVE_FONT
    return making([&] {
        Frame f;
        f.width = static_cast<int>(width);
        f.height = static_cast<int>(lines);
        f.pixels.resize(std::size_t{width} * lines);
        // The VGA's four planes: the low four bits are the colour.
        for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = pix[i] & 15;
        return write_png(path, encode_picture(f, scale));
    });
#else
    (void)path, (void)pix, (void)width, (void)lines, (void)scale;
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
