// Bytes per frame of the terminal display beside ncurses on the same frames:
// a dense block-art picture scrolled one row at a time and paged, one cell
// changed, and a blink phase, in 16, 256 and 24-bit colours. The display runs
// both as on a terminal that answered the start's probe (glyph widths, REP)
// and as on one that did not. Counters: ours and ncurses in bytes per frame,
// and their ratio. Time is the display's encoding of the whole sequence.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/block_art.h"
#include "bench/ncurses_screen.h"
#include "console/pc/cp437.h"
#include "console/terminal/frame.h"
#include "console/terminal/keys.h"
#include "console/terminal/probe.h"

namespace {

using con::TermCaps;
using con::TermColours;
using con::TermPage;
using con::TermScreen;

constexpr int picture_rows = 225;

const std::vector<uint8_t>& picture() {
    static const std::vector<uint8_t> p = benchart::block_art(picture_rows);
    return p;
}

TermPage page_at(int top, bool blink_visible = true) {
    return con::page_from_text(picture().data() + 2 * 80 * top, blink_visible);
}

enum Sequence { scroll, page, one_cell, blink };

// The frames of a sequence; the first sets the scene and is not counted.
std::vector<TermPage> frames(Sequence s) {
    std::vector<TermPage> f;
    switch (s) {
    case scroll:
        for (int top = 0; top + 25 <= picture_rows; ++top) f.push_back(page_at(top));
        break;
    case page:
        for (int top = 0; top + 25 <= picture_rows; top += 25) f.push_back(page_at(top));
        break;
    case one_cell:
        for (int n = 0; n < 40; ++n) {
            TermPage p = page_at(0);
            p.cells[12 * 80 + 40] = con::term_cell(n % 2 ? 'Q' : 0xB1, 14, 1);
            f.push_back(p);
        }
        break;
    case blink: {
        // A page whose box and disc blink, as a viewer's title page might.
        std::vector<uint8_t> v(picture().begin() + 2 * 80 * 20, picture().begin() + 2 * 80 * 45);
        for (std::size_t i = 0; i < v.size(); i += 2)
            if (v[i] != 0xB0 && v[i] != 0xB1 && v[i] != 0xB2 && v[i] != ' ') v[i + 1] |= 0x80;
        for (int n = 0; n < 20; ++n) f.push_back(con::page_from_text(v.data(), n % 2 == 0));
        break;
    }
    }
    return f;
}

// The caps as the display finds them on an xterm (TERM=xterm-256color: it
// erases in the background colour, as ncurses's terminfo says too) that
// answers the probe (here libvterm, which draws every glyph one column wide
// and repeats), or that does not answer.
TermCaps caps_for(TermColours depth, bool answered) {
    TermCaps caps{depth, true, false};
    caps.erase_in_colour = true;
    if (!answered) return caps;
    con::TermProbe probe(true);
    VTerm* vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    vterm_screen_reset(vterm_obtain_screen(vt), 1);
    std::string answers;
    vterm_output_set_callback(
        vt, [](const char* s, size_t n, void* to) { static_cast<std::string*>(to)->append(s, n); },
        &answers);
    const std::string ask = probe.request();
    vterm_input_write(vt, ask.data(), ask.size());
    vterm_free(vt);
    con::KeyDecoder decoder;
    std::vector<con::TermInput> in;
    decoder.feed(answers, in);
    for (const con::TermInput& t : in)
        if (t.kind == con::TermInput::Kind::cursor_report) probe.take(t.row, t.col, caps);
    if (!probe.done()) throw std::runtime_error("the probe went unanswered");
    return caps;
}

// ncurses's bytes of the frames after the first. Each frame is played into
// libvterm too and its glyphs checked against the page, so that the
// yardstick is a true one.
std::string ncurses_stream(Sequence s, TermColours depth) {
    benchart::NcursesScreen nc(depth);
    VTerm* vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    const std::vector<TermPage> f = frames(s);
    std::string counted;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const std::string bytes = nc.show(f[i]);
        if (i > 0) counted += bytes;
        vterm_input_write(vt, bytes.data(), bytes.size());
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                VTermScreenCell cell;
                vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
                const char32_t want = con::cp437_shown(con::cell_glyph(f[i].cells[r * 80 + c]));
                if ((cell.chars[0] ? cell.chars[0] : U' ') != want)
                    throw std::runtime_error("ncurses did not show the page");
            }
    }
    vterm_free(vt);
    return counted;
}

// The display's bytes of the frames after the first.
std::size_t our_bytes(const std::vector<TermPage>& f, const TermCaps& caps, std::string& out,
                      std::string* counted = nullptr) {
    TermScreen now = TermScreen::unknown();
    std::size_t total = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        out.clear();
        con::encode_frame(now, f[i], caps, out);
        if (i > 0) total += out.size();
        if (i > 0 && counted) *counted += out;
        now = TermScreen::showing(f[i]);
    }
    return total;
}

// Where bytes go: glyphs (characters and blanks), colours (SGR), cursor
// moves (carriage return, line feed and backspace among them), erasing and
// repeating, and the rest (scroll margins, reverse index, modes).
struct Spent {
    double glyphs = 0, colours = 0, moves = 0, erase_repeat = 0, other = 0;
};
Spent where_spent(const std::string& s) {
    Spent w;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == 0x1B && i + 1 < s.size() && s[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < s.size() && !(s[end] >= 0x40 && s[end] <= 0x7E)) ++end;
            const double n = static_cast<double>(end + 1 - i);
            const char final = end < s.size() ? s[end] : 0;
            if (final == 'm')
                w.colours += n;
            else if (std::string_view("HGCDABdf`").find(final) != std::string_view::npos)
                w.moves += n;
            else if (std::string_view("XKJb").find(final) != std::string_view::npos)
                w.erase_repeat += n;
            else
                w.other += n;
            i = end + 1;
        } else if (b == 0x1B) {
            w.other += 2;
            i += 2;
        } else if (b == '\r' || b == '\n' || b == '\b') {
            w.moves += 1;
            ++i;
        } else if (b < 0x20) {
            w.other += 1;
            ++i;
        } else {
            w.glyphs += 1;
            ++i;
        }
    }
    return w;
}

const char* sequence_name(int64_t s) {
    static const char* names[] = {"one-row scroll", "new page", "one cell", "blink phase"};
    return names[s];
}
const char* depth_name(int64_t d) { return d == 0 ? "24-bit" : d == 1 ? "256" : "16"; }

// Arguments: sequence, colour depth (0 24-bit, 1 256, 2 16), probe answered.
void BM_BytesBesideNcurses(benchmark::State& state) {
    const auto seq = static_cast<Sequence>(state.range(0));
    const auto depth = static_cast<TermColours>(state.range(1));
    const bool answered = state.range(2) != 0;
    const TermCaps caps = caps_for(depth, answered);
    const std::vector<TermPage> f = frames(seq);
    std::string out;
    std::size_t total = 0;
    for (auto _ : state) {
        total = our_bytes(f, caps, out);
        benchmark::DoNotOptimize(out.data());
    }
    const double frames_counted = static_cast<double>(f.size() - 1);
    const double ours = static_cast<double>(total) / frames_counted;
    const double theirs = static_cast<double>(ncurses_stream(seq, depth).size()) / frames_counted;
    state.counters["ours"] = ours;
    state.counters["ncurses"] = theirs;
    state.counters["ratio"] = ours / theirs;
    state.SetLabel(std::string(sequence_name(state.range(0))) + ", " + depth_name(state.range(1)) +
                   (answered ? ", probe answered" : ", no answer"));
}

// Bytes per frame by what they do, ours beside ncurses's (the same arguments).
void BM_WhereTheBytesGo(benchmark::State& state) {
    const auto seq = static_cast<Sequence>(state.range(0));
    const auto depth = static_cast<TermColours>(state.range(1));
    const bool answered = state.range(2) != 0;
    const std::vector<TermPage> f = frames(seq);
    std::string out, ours;
    for (auto _ : state) {
        ours.clear();
        our_bytes(f, caps_for(depth, answered), out, &ours);
        benchmark::DoNotOptimize(ours.data());
    }
    const double n = static_cast<double>(f.size() - 1);
    const Spent a = where_spent(ours), b = where_spent(ncurses_stream(seq, depth));
    state.counters["glyphs"] = a.glyphs / n;
    state.counters["colours"] = a.colours / n;
    state.counters["moves"] = a.moves / n;
    state.counters["erase_rep"] = a.erase_repeat / n;
    state.counters["other"] = a.other / n;
    state.counters["nc_glyphs"] = b.glyphs / n;
    state.counters["nc_colours"] = b.colours / n;
    state.counters["nc_moves"] = b.moves / n;
    state.counters["nc_erase_rep"] = b.erase_repeat / n;
    state.counters["nc_other"] = b.other / n;
    state.SetLabel(std::string(sequence_name(state.range(0))) + ", " + depth_name(state.range(1)) +
                   (answered ? ", probe answered" : ", no answer"));
}

BENCHMARK(BM_BytesBesideNcurses)
    ->ArgsProduct({{scroll, page, one_cell, blink}, {2, 1, 0}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhereTheBytesGo)
    ->ArgsProduct({{scroll, page}, {2, 1, 0}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
