#include "console/run/snapshot.h"

#include <cstdio>
#include <string_view>

#include "console/pc/cp437.h"
#ifdef VORK_HAVE_FONT
#include "console/monitor/png.h"
#endif

namespace con {

namespace {

bool write_file(const std::string& path, std::string_view data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return (std::fclose(f) == 0) && ok;
}

std::string json(const Machine& m) {
    const Window& w = m.win();
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"mode\": %d, \"cursor\": [%d, %d], \"cursor_visible\": %s, \"attr\": %d, "
                  "\"window\": [%d, %d, %d, %d], \"beeps\": %u, \"clock_ms\": %llu, "
                  "\"keys_read\": %u}\n",
                  m.mode(), m.cursor_col() + 1, m.cursor_row() + 1,
                  m.cursor_visible() ? "true" : "false", m.attr(), w.left, w.top, w.right,
                  w.bottom, m.beeps, static_cast<unsigned long long>(m.clock_ms), m.keys_read);
    return buf;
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
    bool ok = write_file(base + ".json", json(m));
    if (m.mode() == mode_text) {
        ok = write_file(base + ".vram",
                        std::string_view(reinterpret_cast<const char*>(m.textpage()), 4000)) &&
             ok;
        ok = write_file(base + ".txt", page_text(m)) && ok;
    } else {
        ok = write_file(base + ".pgm", screen_pgm(m)) && ok;
    }
#ifdef VORK_HAVE_FONT
    const std::string png = encode_png(render(m));
    ok = !png.empty() && write_file(base + ".png", png) && ok;
#endif
    return ok;
}

}  // namespace con
