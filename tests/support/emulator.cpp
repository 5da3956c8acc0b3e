#include "support/emulator.h"

#include <vterm.h>

#include "support/vga_colours.h"

namespace vtest {

namespace {

VTermColor rgb(uint32_t v) {
    VTermColor c;
    vterm_color_rgb(&c, static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v));
    return c;
}

uint32_t value(const VTermScreen* s, VTermColor c) {
    vterm_screen_convert_color_to_rgb(s, &c);
    return static_cast<uint32_t>(c.rgb.red) << 16 | static_cast<uint32_t>(c.rgb.green) << 8 |
           c.rgb.blue;
}

}  // namespace

Emulator::Emulator(int rows, int cols) {
    vt_ = vterm_new(rows, cols);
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

void Emulator::feed(const std::string& bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
}

Emulator::Cell Emulator::at(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    Cell out;
    out.glyph = c.chars[0];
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

}  // namespace vtest
