// The escape sequences after an ESC: collected up to their final letter
// (or dropped past the limit), then carried out, and the cursor moves they
// make. Positions stay inside the grid at all times, so a cell write can
// never leave it:
// - A, B, C and D move only when the whole move stays inside (B also inside
//   the target's cursor-down bound). Their numbers are unsigned 32-bit and
//   wrap, so a huge or non-digit parameter still gives some number, and the
//   move by it is made whole or not at all.
// - H clamps: a row past the grid goes to its last row, a column past the
//   last to the last, as a DOS ANSI driver does at the screen's edges.
// - u returns to a place saved by s, which was inside the grid.
// - A final letter straight after the ESC is a sequence without parameters.
#include <algorithm>

#include "murvex/ansi/interpreter.h"

namespace murvex {

namespace {

bool isfinal(int b, bool scene) {
    switch (b) {
    case 't':
        return scene;
    case 'm':
    case 'H':
    case 'f':
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 's':
    case 'u':
    case 'J':
    case 'K':
    case 'h':
    case 'l':
        return true;
    default:
        return false;
    }
}

// Digits read the way the picture programs wrote them: no check that a byte
// is a digit, unsigned and wrapping.
uint32_t number(const uint8_t* p, const uint8_t* end) {
    uint32_t n = 0;
    for (; p < end; ++p) n = n * 10u + (uint32_t{*p} - 48u);
    return n;
}

uint32_t movecount(const uint8_t* params, const uint8_t* end) {
    uint32_t n = number(params, end);
    return n == 0 ? 1 : n;
}

}  // namespace

// Collects one sequence after its ESC and carries it out; a Ctrl-Z, the
// end of the file or 20 bytes (64 in the scene's reading) without a
// final letter drop it.
void AnsiStream::Interpreter::escapebyte(uint8_t b) {
    if (b == 26) {
        escn_ = -1;
        return;
    }
    escbuf_[escn_++] = b;
    if (isfinal(b, t_.scene)) {
        const int n = escn_;
        escn_ = -1;
        escbuf_[n] = 0;
        // The first byte is the introducer; the parameters follow it up
        // to the final letter. A final letter in the introducer's place
        // leaves no parameters.
        const uint8_t* params = escbuf_ + std::min(n - 1, 1);
        carryout(static_cast<char>(b), params, escbuf_ + n - 1);
    } else if (escn_ == (t_.scene ? scenelimit : esclimit)) {
        escn_ = -1;
    }
}

void AnsiStream::Interpreter::carryout(char final, const uint8_t* params, const uint8_t* end) {
    switch (final) {
    case 'm':
        if (t_.scene)
            scenerendition(params, end);
        else
            walk(params, end + 1);
        break;
    case 't':  // the scene's reading alone
        pablo(params, end);
        break;
    case 'A':
    case 'B':
    case 'C':
    case 'D': {
        // The cursor moves by their finals' order: up, down, forward, back.
        using Move = void (Interpreter::*)(uint32_t);
        static constexpr Move moves[] = {&Interpreter::up, &Interpreter::down,
                                         &Interpreter::forward, &Interpreter::back};
        (this->*moves[final - 'A'])(movecount(params, end));
        break;
    }
    case 'H':
        position(params, end);
        break;
    case 's':
        savedrow_ = row_;
        savedcol_ = col_;
        break;
    case 'u':
        row_ = savedrow_;
        col_ = savedcol_;
        reached();
        break;
    default:  // f, J, K, h, l: consumed, nothing else
        break;
    }
}

void AnsiStream::Interpreter::up(uint32_t n) {
    if (row_ >= n) row_ -= n;
}

void AnsiStream::Interpreter::down(uint32_t n) {
    if (row_ < downbound_ && n < downbound_ - row_) {
        row_ += n;
        reached();
    }
}

void AnsiStream::Interpreter::forward(uint32_t n) {
    if (n < columns_ - col_) col_ += n;
}

void AnsiStream::Interpreter::back(uint32_t n) {
    if (col_ > n) col_ -= n;
    if (n == 255) col_ = 0;
}

// Row up to the first semicolon, column after it; a zero or missing
// number keeps its coordinate.
void AnsiStream::Interpreter::position(const uint8_t* params, const uint8_t* end) {
    const uint8_t* semi = std::find(params, end, ';');
    uint32_t r = number(params, semi);
    uint32_t c = semi < end ? number(semi + 1, end) : 0;
    if (r != 0) {
        row_ = std::min(r - 1, lastgridrow_);
        reached();
    }
    if (c != 0) col_ = std::min(c - 1, columns_ - 1);
}

}  // namespace murvex
