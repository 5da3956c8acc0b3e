// The renditions that set the colours (CSI ... m): in the DOS reading the
// parameters walked byte by byte as the picture programs read them, where
// only 3d and 4d take two bytes; in the scene's reading parameter by
// parameter, a 38 or 48 read as the colour it names by number, and
// PabloDraw's t sequence. A colour named by number gives the cell the
// nearest attribute it can carry, and the exact colour beside the grid.
#include <algorithm>
#include <optional>

#include "murvex/ansi/interpreter.h"
#include "murvex/formats/nearest.h"

namespace murvex {

namespace {

constexpr uint8_t colourmap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Parameters a scene's sequence is read as numbers up to; more are ignored.
constexpr int sceneparams = 16;

// Digits alone, none too many for 32 bits; an empty parameter is 0.
bool scenenumber(const uint8_t* p, const uint8_t* end, uint32_t& n) {
    if (end - p > 9) return false;
    n = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + (*p - '0');
    }
    return true;
}

// The sequence's parameters as numbers, handed to `read`; nothing when
// any is not a number.
template <typename Read>
auto scenenumbers(const uint8_t* p, const uint8_t* end, Read read) -> decltype(read(nullptr, 0)) {
    uint32_t numbers[sceneparams];
    int count = 0;
    for (;;) {
        const uint8_t* next = std::find(p, end, ';');
        if (count == sceneparams || !scenenumber(p, next, numbers[count])) return std::nullopt;
        ++count;
        if (next == end) break;
        p = next + 1;
    }
    return read(numbers, count);
}

}  // namespace

// Byte by byte up to `stop` (the final m itself ends the walk): only the
// pairs 3d and 4d read two bytes; numbers are not read as numbers.
void AnsiStream::Interpreter::walk(const uint8_t* p, const uint8_t* stop) {
    while (p < stop) {
        uint8_t b = *p;
        if (b == 'm') return;
        if ((b == '3' || b == '4') && p + 1 < stop) {
            uint8_t d = p[1];
            if (d >= '0' && d <= '7') {
                if (b == '3') {
                    fg_ = static_cast<uint16_t>(colourmap[d - '0'] | bold_);
                    ownfg_ = attributecolour;
                } else {
                    bg_ = colourmap[d - '0'];
                    ownbg_ = attributecolour;
                }
            }
            p += 2;
            continue;
        }
        switch (b) {
        case '0':
            bold_ = 0;
            blink_ = false;
            fg_ = 7;
            bg_ = 0;
            ownfg_ = ownbg_ = attributecolour;
            break;
        case '1':
            bold_ = 8;
            fg_ |= 8;
            break;
        case '5':
            if (t_.blink) blink_ = true;
            break;
        default:
            break;
        }
        ++p;
    }
}

// The scene's rendition: parameter by parameter, a 38 or 48 with the
// numbers after it read as the colour they name; every other parameter
// walked byte by byte as above, so the sixteen colours come out as they
// do in the DOS reading.
void AnsiStream::Interpreter::scenerendition(const uint8_t* p, const uint8_t* end) {
    while (p < end) {
        const uint8_t* semi = std::find(p, end, ';');
        uint32_t numbers[5];
        int count = 0;
        for (const uint8_t* q = p; count < 5 && q <= end;) {
            const uint8_t* next = std::find(q, end, ';');
            if (!scenenumber(q, next, numbers[count])) break;
            ++count;
            q = next + 1;
        }
        if (auto c = extendedcolour(numbers, count)) {
            if (c->named) setcolour(*c);
            for (int i = 0; i < c->used && p < end; ++i) p = std::find(p, end, ';') + 1;
            continue;
        }
        walk(p, semi);
        p = semi + 1;
    }
}

// PabloDraw's t sequence, read only in the scene's reading.
void AnsiStream::Interpreter::pablo(const uint8_t* params, const uint8_t* end) {
    if (auto c = scenenumbers(params, end, pablocolour)) setcolour(*c);
}

// A colour named by number: the attribute gets the VGA colour it is
// (0-15 of the 256) or the nearest (a background without iCE colours
// has only the dark eight), and the cell its exact colour.
void AnsiStream::Interpreter::setcolour(const NamedColour& c) {
    if (c.foreground) {
        fg_ = c.vga >= 0 ? static_cast<uint16_t>(c.vga) : nearestcolour(c.rgb);
        ownfg_ = c.vga >= 0 ? attributecolour : c.rgb;
    } else if (c.vga >= 0 && c.vga < 8) {
        bg_ = static_cast<uint16_t>(c.vga);
        ownbg_ = attributecolour;
    } else {
        bg_ = nearestcolour(c.rgb, 8);
        ownbg_ = c.rgb;
    }
}

}  // namespace murvex
