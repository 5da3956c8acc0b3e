// A real terminal emulator (libvterm) for checking the terminal display's
// output: the bytes go in, and the cells come out as a terminal would show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace con {
struct TermCaps;
}

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace vtest {

class Emulator {
public:
    // A terminal of this size whose 16 palette colours are the VGA's, and whose
    // default colours are none of them, so cells never painted stand out.
    // One with `ambiguous_wide` draws the East Asian "ambiguous" characters
    // two columns wide, as terminals in CJK locales do.
    Emulator(int rows = 30, int cols = 100, bool ambiguous_wide = false);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const std::string& bytes);
    // What the terminal has sent back (answers to queries) since last asked.
    std::string take_answers();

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

    static void on_output(const char* s, std::size_t n, void* user);

    VTerm* vt_;
    VTermScreen* screen_;
    VTermState* state_;
    bool cursor_visible_ = true;
    bool alternate_ = false;
    int bells_ = 0;
    bool ambiguous_wide_;
    std::string partial_;  // a UTF-8 character split between feeds
    std::string answers_;
};

// Sends the display's start-up probe to the emulator and takes its answers
// into caps, as the display does; false when some answer did not come.
bool answer_probe(Emulator& e, con::TermCaps& caps);

}  // namespace vtest
