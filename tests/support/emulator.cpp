#include "support/emulator.h"

#include <vterm.h>

#include <algorithm>
#include <vector>

#include "console/pc/cp437.h"
#include "console/terminal/frame.h"
#include "console/terminal/keys.h"
#include "console/terminal/probe.h"
#include "support/vga_colours.h"

namespace vtest {

namespace {

VTermColor rgb(uint32_t v) {
    VTermColor c;
    vterm_color_rgb(&c, static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v));
    return c;
}

// The characters of code page 437 that Unicode gives "ambiguous" East Asian
// width (UAX #11): a CJK terminal draws them two columns wide. libvterm has
// no such setting, so the emulator that plays one hands libvterm a wide
// character (an ideograph, U+4E00 on) in place of each, and maps it back.
constexpr char32_t ambiguous[] = {
    0x00A1, 0x00A7, 0x00AA, 0x00B0, 0x00B1, 0x00B2, 0x00B6, 0x00B7, 0x00BA, 0x00BC, 0x00BD, 0x00BF,
    0x00C6, 0x00DF, 0x00E0, 0x00E1, 0x00E6, 0x00E8, 0x00E9, 0x00EA, 0x00EC, 0x00ED, 0x00F2, 0x00F3,
    0x00F7, 0x00F9, 0x00FA, 0x00FC, 0x0393, 0x0398, 0x03A3, 0x03A6, 0x03A9, 0x03B1, 0x03B4, 0x03B5,
    0x03C0, 0x03C3, 0x03C4, 0x03C6, 0x2022, 0x207F, 0x2190, 0x2191, 0x2192, 0x2193, 0x2194, 0x2195,
    0x221A, 0x221E, 0x221F, 0x2229, 0x2248, 0x2261, 0x2264, 0x2265, 0x2500, 0x2502, 0x250C, 0x2510,
    0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2550, 0x2551, 0x2552, 0x2553, 0x2554,
    0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E, 0x255F, 0x2560,
    0x2561, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C,
    0x2580, 0x2584, 0x2588, 0x258C, 0x2592, 0x2593, 0x25A0, 0x25B2, 0x25BC, 0x25CB, 0x2640, 0x2642,
    0x2660, 0x2663, 0x2665, 0x266A,
};
constexpr char32_t wide_base = 0x4E00;
constexpr std::size_t ambiguous_count = sizeof ambiguous / sizeof ambiguous[0];

uint32_t value(const VTermScreen* s, VTermColor c) {
    vterm_screen_convert_color_to_rgb(s, &c);
    return static_cast<uint32_t>(c.rgb.red) << 16 | static_cast<uint32_t>(c.rgb.green) << 8 |
           c.rgb.blue;
}

// The bytes of the UTF-8 character whose first byte is b.
std::size_t utf8_length(unsigned char b) {
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

}  // namespace

Emulator::Emulator(int rows, int cols, bool ambiguous_wide) : ambiguous_wide_(ambiguous_wide) {
    vt_ = vterm_new(rows, cols);
    vterm_output_set_callback(vt_, on_output, this);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    state_ = vterm_obtain_state(vt_);
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr,
        nullptr, [](VTermProp p, VTermValue* v, void* user) { return on_prop(p, v, user); },
        on_bell, nullptr,
        nullptr, nullptr,
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    // The palette is in ANSI order (red before blue), the VGA's the other way.
    const int vga_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int i = 0; i < 16; ++i) {
        VTermColor c = rgb(vga_colours[(i & 8) | vga_of_ansi[i & 7]]);
        vterm_state_set_palette_color(state_, i, &c);
    }
    VTermColor fg = rgb(default_fg), bg = rgb(default_bg);
    vterm_state_set_default_colors(state_, &fg, &bg);
    vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() { vterm_free(vt_); }

int Emulator::on_prop(int prop, void* val, void* user) {
    auto* self = static_cast<Emulator*>(user);
    auto* v = static_cast<VTermValue*>(val);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) self->alternate_ = v->boolean;
    return 1;
}

int Emulator::on_bell(void* user) {
    ++static_cast<Emulator*>(user)->bells_;
    return 1;
}

void Emulator::on_output(const char* s, std::size_t n, void* user) {
    static_cast<Emulator*>(user)->answers_.append(s, n);
}

std::string Emulator::take_answers() {
    std::string a;
    a.swap(answers_);
    return a;
}

void Emulator::feed(const std::string& bytes) {
    // A UTF-8 character split between two writes is lost by libvterm when
    // text comes before it in the first (it shows U+FFFD), and a link splits
    // the bytes anywhere: a character is held back until it is whole.
    std::string in = partial_ + bytes;
    partial_.clear();
    std::size_t lead = in.size();
    while (lead > 0 && in.size() - lead < 3 &&
           (static_cast<unsigned char>(in[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0 &&
        in.size() - (lead - 1) < utf8_length(static_cast<unsigned char>(in[lead - 1]))) {
        partial_ = in.substr(lead - 1);
        in.resize(lead - 1);
    }
    if (!ambiguous_wide_) {
        vterm_input_write(vt_, in.data(), in.size());
        return;
    }
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        const std::size_t len = utf8_length(b);
        if (i + len > in.size()) {  // not UTF-8: as it came
            out.append(in, i);
            break;
        }
        std::size_t at = i;
        const char32_t u = len == 1 ? b : con::utf8_next(in.data(), in.size(), at);
        const char32_t* hit = std::find(ambiguous, ambiguous + ambiguous_count, u);
        if (len > 1 && hit != ambiguous + ambiguous_count)
            con::utf8_append(out, wide_base + static_cast<char32_t>(hit - ambiguous));
        else
            out.append(in, i, len);
        i += len;
    }
    vterm_input_write(vt_, out.data(), out.size());
}

Emulator::Cell Emulator::at(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    Cell out;
    out.glyph = c.chars[0];
    if (ambiguous_wide_ && out.glyph >= wide_base && out.glyph < wide_base + ambiguous_count) {
        out.glyph = ambiguous[out.glyph - wide_base];
        // libvterm keeps a wide character whose right half was written over,
        // one column wide; a terminal erases it.
        if (out.width != 2) out.glyph = U' ';
    }
    out.fg = value(screen_, c.fg);
    out.bg = value(screen_, c.bg);
    out.blink = c.attrs.blink;
    out.width = c.width;
    return out;
}

uint32_t Emulator::palette(int index) const {
    VTermColor c;
    vterm_state_get_palette_color(state_, index, &c);
    return value(screen_, c);
}

int Emulator::cursor_row() const {
    VTermPos p;
    vterm_state_get_cursorpos(state_, &p);
    return p.row;
}

int Emulator::cursor_col() const {
    VTermPos p;
    vterm_state_get_cursorpos(state_, &p);
    return p.col;
}

bool answer_probe(Emulator& e, con::TermCaps& caps) {
    con::TermProbe probe(caps.utf8);
    e.feed(probe.request());
    con::KeyDecoder keys;  // the answers are ASCII in any charset
    std::vector<con::TermInput> in;
    keys.feed(e.take_answers(), in);
    for (const con::TermInput& t : in)
        if (t.kind == con::TermInput::Kind::cursor_report) probe.take(t.row, t.col, caps);
    return probe.done();
}

}  // namespace vtest
