// The second pass over a picture: escape sequences, cursor moves and colours,
// drawn into whichever grid the target describes. The interpreter takes one
// byte at a time, so a file read whole and a caller pacing the bytes (the
// text viewer at a modem's pace) go through the same rules.
//
// Positions are kept inside the grid at all times, so a cell write can never
// leave it:
// - A, B, C and D move only when the whole move stays inside (B also inside
//   the target's cursor-down bound). Their numbers are unsigned 32-bit and
//   wrap, so a huge or non-digit parameter still gives some number, and the
//   move by it is made whole or not at all.
// - H clamps: a row past the grid goes to its last row, a column past the
//   last to the last, as a DOS ANSI driver does at the screen's edges.
// - u returns to a place saved by s, which was inside the grid.
// - A final letter straight after the ESC is a sequence without parameters.
// - A TAB in the scene's reading moves on without drawing, wrapping as a
//   character written in the last column does.
//
// Cells the picture never writes read as the target's blank: the caller
// blanks the start of the block, and as the cursor first goes down past that,
// the rows it reaches (and what a viewer shows below them) are blanked here.
#include <algorithm>
#include <cstring>
#include <memory>

#include "murvex/ansi/ansi.h"
#include "murvex/ansi/scenecolours.h"
#include "murvex/formats/nearest.h"

namespace murvex {

namespace {

constexpr uint8_t colourmap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int esclimit = 20;  // bytes after the ESC, final letter included
// The scene's reading lets a sequence be long enough for a reset, bold,
// blink and two 24-bit colours in one (43 bytes), which its programs write.
constexpr int scenelimit = 64;
// Parameters a scene's sequence is read as numbers up to; more are ignored.
constexpr int sceneparams = 16;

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

// Bytes from..to of the block get the blank, its two bytes alternating from
// the block's start: the first pair is written, then copied in doubling runs.
void blankbytes(uint8_t* buf, uint32_t from, uint32_t to, const uint8_t (&blank)[2]) {
    if (blank[0] == blank[1]) {
        std::memset(buf + from, blank[0], to - from);
        return;
    }
    if (from < to && from % 2) buf[from++] = blank[1];
    uint8_t* p = buf + from;
    const std::size_t n = to - from;
    std::size_t done = std::min<std::size_t>(2, n);
    std::memcpy(p, blank, done);
    while (done < n) {
        std::size_t k = std::min(done, n - done);
        std::memcpy(p + done, p, k);
        done += k;
    }
}

}  // namespace

class AnsiStream::Interpreter {
public:
    Interpreter(const AnsiTarget& t, bool hasesc)
        : t_(t),
          hasesc_(hasesc),
          columns_(t.columns),
          lastgridrow_(t.rows - 1),
          lfstop_(std::min(t.lfstop, lastgridrow_)),
          wrapstop_(std::min(t.wrapstop, lastgridrow_)),
          downbound_(std::min(t.downrows, t.rows)),
          // At least the row itself, or blanking could later reach cells
          // already drawn on it.
          showbelow_(std::max(t.showbelow, t.rowbytes)),
          clean_(std::min(t.blanked, t.size)) {
        reached();
    }

    uint32_t deepest() const { return deepest_; }
    uint32_t row() const { return row_; }
    uint32_t col() const { return col_; }
    bool ended() const { return ended_; }
    uint64_t cells() const { return cells_; }

    uint32_t run(con::File* f) {
        for (;;) {
            int b = con::readbyte(f);
            if (b < 0 || !feed(static_cast<uint8_t>(b))) return row_;
        }
    }

    // One byte of the picture; false once the picture has ended, after
    // which bytes are ignored.
    bool feed(uint8_t b) {
        if (ended_) return false;
        if (escn_ >= 0) {
            escapebyte(b);
            return true;
        }
        switch (b) {
        case 26:
            return end();
        case 10:
            if (row_ >= lfstop_) return end();
            if (t_.lfnewline) col_ = 0;
            ++row_;
            reached();
            return true;
        case 13:
            col_ = 0;
            return true;
        case 27:
            escn_ = 0;
            return true;
        case 9:
            if (t_.scene) return tab();
            if (!hasesc_) b = 32;
            break;
        default:
            break;
        }
        t_.putcell(t_.buf + row_ * t_.rowbytes + col_ * t_.cellbytes, b, attribute());
        if (t_.owncolours) keepcolours();
        ++cells_;
        if (++col_ == columns_) return wrap();
        return true;
    }

private:
    uint8_t attribute() const {
        return static_cast<uint8_t>(fg_ | (bg_ << 4) | (blink_ ? 128 : 0));
    }

    // The cursor stands on a row it may not have been on before: make sure
    // everything a viewer can show from there on reads as blank or drawn.
    void reached() {
        deepest_ = std::max(deepest_, row_);
        uint64_t need = uint64_t{row_} * t_.rowbytes + showbelow_;
        if (need > t_.size) need = t_.size;
        if (need <= clean_) return;
        blankbytes(t_.buf, clean_, static_cast<uint32_t>(need), t_.blank);
        clean_ = static_cast<uint32_t>(need);
    }

    bool end() {
        ended_ = true;
        return false;
    }

    // Past the last column: the next row's first, unless this row is the
    // last a wrap may leave.
    bool wrap() {
        col_ = 0;
        if (row_ >= wrapstop_) return end();
        ++row_;
        reached();
        return true;
    }

    bool tab() {
        const uint32_t stop = (col_ / 8 + 1) * 8;
        if (stop >= columns_) return wrap();
        col_ = stop;
        return true;
    }

    // The cell just written keeps the colours named by number it was drawn
    // in, or loses those an earlier write gave it. The table is made only
    // when the first such cell is drawn: until then every cell has its
    // attribute's colours.
    void keepcolours() {
        std::vector<uint32_t>& table = *t_.owncolours;
        if (table.empty()) {
            if (ownfg_ == attributecolour && ownbg_ == attributecolour) return;
            table.assign(std::size_t{t_.rows} * columns_ * 2, attributecolour);
        }
        const std::size_t at = (std::size_t{row_} * columns_ + col_) * 2;
        table[at] = ownfg_;
        table[at + 1] = ownbg_;
    }

    // Collects one sequence after its ESC and carries it out; a Ctrl-Z, the
    // end of the file or 20 bytes (64 in the scene's reading) without a
    // final letter drop it.
    void escapebyte(uint8_t b) {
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

    void carryout(char final, const uint8_t* params, const uint8_t* end) {
        switch (final) {
        case 'm':
            if (t_.scene)
                scenerendition(params, end);
            else
                walk(params, end + 1);
            break;
        case 't':  // the scene's reading alone
            if (auto c = scenenumbers(params, end, pablocolour)) setcolour(*c);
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

    static uint32_t movecount(const uint8_t* params, const uint8_t* end) {
        uint32_t n = number(params, end);
        return n == 0 ? 1 : n;
    }

    void up(uint32_t n) {
        if (row_ >= n) row_ -= n;
    }
    void down(uint32_t n) {
        if (row_ < downbound_ && n < downbound_ - row_) {
            row_ += n;
            reached();
        }
    }
    void forward(uint32_t n) {
        if (n < columns_ - col_) col_ += n;
    }
    void back(uint32_t n) {
        if (col_ > n) col_ -= n;
        if (n == 255) col_ = 0;
    }

    // Row up to the first semicolon, column after it; a zero or missing
    // number keeps its coordinate.
    void position(const uint8_t* params, const uint8_t* end) {
        const uint8_t* semi = std::find(params, end, ';');
        uint32_t r = number(params, semi);
        uint32_t c = semi < end ? number(semi + 1, end) : 0;
        if (r != 0) {
            row_ = std::min(r - 1, lastgridrow_);
            reached();
        }
        if (c != 0) col_ = std::min(c - 1, columns_ - 1);
    }

    // Byte by byte up to `stop` (the final m itself ends the walk): only the
    // pairs 3d and 4d read two bytes; numbers are not read as numbers.
    void walk(const uint8_t* p, const uint8_t* stop) {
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
    void scenerendition(const uint8_t* p, const uint8_t* end) {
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

    // Digits alone, none too many for 32 bits; an empty parameter is 0.
    static bool scenenumber(const uint8_t* p, const uint8_t* end, uint32_t& n) {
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
    static auto scenenumbers(const uint8_t* p, const uint8_t* end, Read read)
        -> decltype(read(nullptr, 0)) {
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

    // A colour named by number: the attribute gets the VGA colour it is
    // (0-15 of the 256) or the nearest (a background without iCE colours
    // has only the dark eight), and the cell its exact colour.
    void setcolour(const NamedColour& c) {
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

    const AnsiTarget t_;  // a copy: a stream may outlive its caller's target
    const bool hasesc_;
    const uint32_t columns_;
    const uint32_t lastgridrow_, lfstop_, wrapstop_, downbound_, showbelow_;
    uint32_t clean_;        // bytes from the start holding drawn cells or blanks
    uint32_t deepest_ = 0;  // the lowest row the cursor has stood on

    uint32_t row_ = 0, col_ = 0;
    uint16_t fg_ = 15, bg_ = 0, bold_ = 0;
    // The scene's colours named by number, or attributecolour.
    uint32_t ownfg_ = attributecolour, ownbg_ = attributecolour;
    bool blink_ = false;
    uint32_t savedrow_ = 0, savedcol_ = 0;
    uint8_t escbuf_[scenelimit + 1] = {};
    int escn_ = -1;  // bytes of a sequence collected after its ESC; -1 outside one
    bool ended_ = false;
    uint64_t cells_ = 0;  // cells written
};

namespace {

// A target whose grid would not fit its block, or that cannot draw, is
// refused outright rather than written out of bounds.
bool usable(const AnsiTarget& t) {
    return t.buf && t.putcell && t.rows > 0 && t.columns > 0 && t.cellbytes > 0 &&
           uint64_t{t.columns} * t.cellbytes <= t.rowbytes &&
           uint64_t{t.rows} * t.rowbytes <= t.size;
}

}  // namespace

uint32_t renderansi(con::File* f, const AnsiTarget& t, bool hasesc) {
    uint32_t deepest = 0;
    return renderansi(f, t, hasesc, deepest);
}

uint32_t renderansi(con::File* f, const AnsiTarget& t, bool hasesc, uint32_t& deepest) {
    deepest = 0;
    if (!usable(t)) return 0;
    AnsiStream::Interpreter in(t, hasesc);
    const uint32_t lastrow = in.run(f);
    deepest = in.deepest();
    return lastrow;
}

AnsiStream::AnsiStream(const AnsiTarget& t, bool hasesc)
    : in_(usable(t) ? std::make_unique<Interpreter>(t, hasesc) : nullptr) {}
AnsiStream::~AnsiStream() = default;

bool AnsiStream::feed(uint8_t b) { return in_ && in_->feed(b); }
uint32_t AnsiStream::row() const { return in_ ? in_->row() : 0; }
uint32_t AnsiStream::col() const { return in_ ? in_->col() : 0; }
uint32_t AnsiStream::deepest() const { return in_ ? in_->deepest() : 0; }
uint64_t AnsiStream::cells() const { return in_ ? in_->cells() : 0; }

}  // namespace murvex
