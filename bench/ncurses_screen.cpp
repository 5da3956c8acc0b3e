/*
 * Drives a headless ncurses screen that writes into a temporary file, and measures how many bytes
 * each refresh adds. The constructor fixes the locale, the 80x25 size, a terminfo entry chosen by
 * colour depth and one colour pair per foreground and background. show puts every cell of a page
 * on stdscr, refreshes, then reads back only the bytes past the previous end, which `written`
 * tracks between calls.
 */
#include "bench/ncurses_screen.h"

#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "console/pc/cp437.h"
#include "console/terminal/colours.h"

namespace benchart {

struct NcursesScreen::State {
    con::TermColours depth;
    FILE* out = nullptr;
    FILE* in = nullptr;
    SCREEN* screen = nullptr;
    long written = 0;

    // Maps a VGA colour index 0 to 15 to one of the depth's colours. For ansi16 the low three bits
    // are reordered and bit 8 keeps brightness, so VGA 12 gives 8 | ansi_of_vga[4] = 9. For 256
    // colours it looks up a palette table. Truecolour leaves the switch and returns the RGB value.
    int colour(int vga) const {
        constexpr int ansi_of_vga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        switch (depth) {
        case con::TermColours::ansi16:
            return (vga & 8) | ansi_of_vga[vga & 7];
        case con::TermColours::palette256:
            return con::vga_palette256[vga];
        case con::TermColours::truecolour:
            break;
        }
        return static_cast<int>(con::vga_rgb[vga]);
    }
};

NcursesScreen::NcursesScreen(con::TermColours depth) : s_(std::make_unique<State>()) {
    s_->depth = depth;
    setlocale(LC_ALL, "C.UTF-8");
    // LINES and COLUMNS fix the screen at 80x25 for newterm, whatever size the terminfo entry
    // gives.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    s_->out = tmpfile();
    s_->in = fopen("/dev/null", "r");
    const char* term = depth == con::TermColours::ansi16       ? "xterm-16color"
                       : depth == con::TermColours::palette256 ? "xterm-256color"
                                                               : "xterm-direct";
    s_->screen = newterm(term, s_->out, s_->in);
    if (!s_->screen) throw std::runtime_error(std::string("ncurses has no ") + term);
    set_term(s_->screen);
    start_color();
    // A full-screen program's settings: the scroll optimisation on (lines
    // moved on the screen found and moved by the terminal). Scrolling the
    // window itself stays off, or writing the bottom right cell would scroll
    // the whole page up a row.
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    curs_set(0);
    // A pair for each foreground on each background.
    for (int bg = 0; bg < 16; ++bg)
        for (int fg = 0; fg < 16; ++fg)
            init_extended_pair(bg * 16 + fg + 1, s_->colour(fg), s_->colour(bg));
}

NcursesScreen::~NcursesScreen() {
    // Selects this screen first, since endwin acts on the current screen.
    set_term(s_->screen);
    endwin();
    delscreen(s_->screen);
    fclose(s_->out);
    fclose(s_->in);
}

std::string NcursesScreen::show(const con::TermPage& page) {
    set_term(s_->screen);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            const con::TermCell cell = page.cells[r * 80 + c];
            const wchar_t ch[2] = {static_cast<wchar_t>(con::cp437_shown(con::cell_glyph(cell))),
                                   0};
            int pair = con::cell_bg(cell) * 16 + con::cell_fg(cell) + 1;
            cchar_t cc;
            setcchar(&cc, ch, A_NORMAL, 0, &pair);
            mvwadd_wch(stdscr, r, c, &cc);
        }
    wnoutrefresh(stdscr);
    doupdate();
    fflush(s_->out);
    // After the flush, the offset is the file's end. The bytes from `written` up to it are this
    // refresh's output, and pread fetches them without moving the offset that ncurses writes at.
    const long at = lseek(fileno(s_->out), 0, SEEK_CUR);
    std::string bytes(static_cast<std::size_t>(at - s_->written), '\0');
    if (pread(fileno(s_->out), bytes.data(), bytes.size(), s_->written) !=
        static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("ncurses's output could not be read back");
    s_->written = at;
    return bytes;
}

}  // namespace benchart
