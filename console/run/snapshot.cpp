#include "console/run/snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "console/pc/cp437.h"
#ifdef VORK_HAVE_FONT
#include "console/monitor/png.h"
#include "console/os/io.h"
#endif

namespace con {

namespace {

// The file whole, or false with errno. What stands in the directory under the
// name is replaced only when it is an ordinary file: the open follows no
// link and waits for no reader.
bool write_file(const std::string& path, std::string_view data) {
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int err = write_all(fd, data) ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    errno = err;
    return err == 0;
}

// What the program changed of the VGA's look since the mode set: the blink
// toggle when off, the DAC's sixteen text colours (6-bit values, as a program
// sets them, red, green and blue of each in turn) when any differs. Nothing for a VGA as the mode
// set left it, so the state of a run that never touches them reads as before.
std::string vga_look(const Vga& v) {
    std::string out;
    if (!v.blink()) out += ", \"blink\": false";
    if (v.dac().changed(16)) {
        out += ", \"dac\": [";
        for (int i = 0; i < 16; ++i) {
            const Rgb c = v.dac().colour(i);
            char e[24];
            std::snprintf(e, sizeof e, "%s%d, %d, %d", i ? ", " : "", dac_value(c.r),
                          dac_value(c.g), dac_value(c.b));
            out += e;
        }
        out += ']';
    }
    return out;
}

std::string json(const Machine& m) {
    const Window& w = m.win();
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"mode\": %d, \"cursor\": [%d, %d], \"cursor_visible\": %s, \"attr\": %d, "
                  "\"window\": [%d, %d, %d, %d], \"beeps\": %u, \"clock_ms\": %llu, "
                  "\"keys_read\": %u",
                  m.mode(), m.cursor_col() + 1, m.cursor_row() + 1,
                  m.cursor_visible() ? "true" : "false", m.attr(), w.left, w.top, w.right, w.bottom,
                  m.beeps, static_cast<unsigned long long>(m.clock_ms), m.keys_read);
    return buf + vga_look(m.vga()) + "}\n";
}

}  // namespace

std::string screen_pgm(const Machine& m) {
    const Vga& v = m.vga();
    const int w = v.width(), h = v.height();
    if (w == 0) return {};
    char head[32];
    std::snprintf(head, sizeof head, "P5\n%d %d\n15\n", w, h);
    std::string out = head;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(w) * h);
    auto* px = reinterpret_cast<uint8_t*>(out.data() + start);
    for (int y = 0; y < h; ++y, px += w) {
        v.scanline(y, px);
        // The programs draw 13h in the sixteen text colours; a byte above 15
        // has no place under maxval 15 and keeps its low four bits.
        for (int x = 0; x < w; ++x) px[x] &= 15;
    }
    return out;
}

std::string page_text(const Machine& m) {
    std::string out;
    out.reserve(25 * 81 * 3);
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_cols; ++c) utf8_append(out, cp437_shown(m.cell(c, r).ch));
        out += '\n';
    }
    return out;
}

bool write_snapshot(const std::string& dir, const std::string& name, const Machine& m) {
    const std::string base = dir + "/" + name;
    if (m.mode() == mode_text) {
        if (!write_file(base + ".vram",
                        std::string_view(reinterpret_cast<const char*>(m.textpage()), 4000)) ||
            !write_file(base + ".txt", page_text(m)))
            return false;
    } else if (!write_file(base + ".pgm", screen_pgm(m))) {
        return false;
    }
#ifdef VORK_HAVE_FONT
    const std::string png = encode_png(render(m));
    if (png.empty()) {
        errno = ENOMEM;
        return false;
    }
    if (!write_file(base + ".png", png)) return false;
#endif
    // The state goes last: one who watches the directory while the program
    // runs takes its file as the sign that the snapshot is whole.
    return write_file(base + ".json", json(m));
}

}  // namespace con
