// A real terminal emulator (libvterm) for checking the terminal display's
// output: the bytes go in, and the cells come out as a terminal would show them.
#pragma once

#include <cstdint>
#include <string>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace vtest {

class Emulator {
public:
    // A terminal of this size whose 16 palette colours are the VGA's, and whose
    // default colours are none of them, so cells never painted stand out.
    Emulator(int rows = 30, int cols = 100);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const std::string& bytes);

    struct Cell {
        char32_t glyph = 0;       // 0 for a cell never written
        uint32_t fg = 0, bg = 0;  // 0xRRGGBB
        bool blink = false;
        int width = 1;
    };
    Cell at(int row, int col) const;  // 0-based
    // The colour of an entry of the emulator's 256-colour palette.
    uint32_t palette(int index) const;
    int cursor_row() const;
    int cursor_col() const;
    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen() const { return alternate_; }
    int bells() const { return bells_; }

    static constexpr uint32_t default_fg = 0x010203, default_bg = 0x040506;

private:
    static int on_prop(int prop, void* val, void* user);
    static int on_bell(void* user);

    VTerm* vt_;
    VTermScreen* screen_;
    VTermState* state_;
    bool cursor_visible_ = true;
    bool alternate_ = false;
    int bells_ = 0;
};

}  // namespace vtest
