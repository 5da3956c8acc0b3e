// The text-screen settings of tolvane, kept in one object. Constructing it puts
// the console in the state the dialog starts from: 80x25 colour text, the whole
// screen as the window, no cursor, white on black at the top left.
#pragma once

#include <cstdint>

#include "console/console.h"

class V_TeXT {
public:
    std::int16_t mode;
    std::int16_t cursor;  // 0 hidden, 2 normal
    std::int16_t x;
    std::int16_t y;
    std::int16_t blink;  // kept, never applied
    std::int16_t fc;     // foreground 0-15
    std::int16_t bc;     // background 0-7
    std::int16_t single;
    const char* words = nullptr;

    V_TeXT() : mode(3), cursor(0), x(1), y(1), blink(0), fc(15), bc(0), single(0) {
        con::textmode(mode);
        con::window(1, 1, 80, 25);
        con::_setcursortype(cursor);
        con::gotoxy(x, y);
        con::textcolor(fc);
        con::textbackground(bc);
    }

    void MoDe(int m) {
        mode = static_cast<std::int16_t>(m);
        con::textmode(mode);
    }

    void CuRSoR(int c) {
        cursor = static_cast<std::int16_t>(c);
        con::_setcursortype(cursor);
    }

    void CooR(int col, int row) {
        x = static_cast<std::int16_t>(col);
        y = static_cast<std::int16_t>(row);
        con::gotoxy(x, y);
    }

    void CoLoR(int b, int f, int back) {
        blink = static_cast<std::int16_t>(b);
        fc = static_cast<std::int16_t>(f);
        bc = static_cast<std::int16_t>(back);
        con::textcolor(fc);
        con::textbackground(bc);
    }

    void FoRe(int f) {
        fc = static_cast<std::int16_t>(f);
        con::textcolor(fc);
    }

    void BaCK(int back) {
        bc = static_cast<std::int16_t>(back);
        con::textbackground(bc);
    }

    void oNe(int c) {
        single = static_cast<std::int16_t>(c);
        con::putch(single);
    }

    // The text is shown as it stands: a '%' in it is a character, not a format.
    void WoRD(const char* w) {
        words = w;
        if (words) con::cprintf("%s", words);
    }

    void WiNDoW(int left, int top, int right, int bottom) {
        con::window(left, top, right, bottom);
    }

    void SCReeN(int left, int top, int right, int bottom, const void* cells) {
        con::puttext(left, top, right, bottom, cells);
    }
};

// The one instance, constructed before main runs.
extern V_TeXT show;
