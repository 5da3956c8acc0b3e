// The second pass over a picture: the bytes drawn into whichever grid the
// target describes, the control bytes (line ends, TAB, Ctrl-Z) handled
// here, the escape sequences in sequences.cpp and the colours in
// rendition.cpp. The interpreter takes one byte at a time, so a file read
// whole, its bytes held in memory and a caller pacing the bytes (the text
// viewer at a modem's pace) go through the same rules.
//
// A TAB in the scene's reading moves on without drawing, wrapping as a
// character written in the last column does. Cells the picture never writes
// read as the target's blank: the caller blanks the start of the block, and
// as the cursor first goes down past that, the rows it reaches (and what a
// viewer shows below them) are blanked here.
#include <algorithm>
#include <cstring>
#include <memory>

#include "murvex/ansi/interpreter.h"

namespace murvex {

namespace {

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

// A target whose grid would not fit its block, or that cannot draw, is
// refused outright rather than written out of bounds.
bool usable(const AnsiTarget& t) {
    return t.buf && t.putcell && t.rows > 0 && t.columns > 0 && t.cellbytes > 0 &&
           uint64_t{t.columns} * t.cellbytes <= t.rowbytes &&
           uint64_t{t.rows} * t.rowbytes <= t.size;
}

}  // namespace

AnsiStream::Interpreter::Interpreter(const AnsiTarget& t, bool hasesc)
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

uint32_t AnsiStream::Interpreter::run(con::File* f) {
    for (;;) {
        int b = con::readbyte(f);
        if (b < 0 || !feed(static_cast<uint8_t>(b))) return row_;
    }
}

uint32_t AnsiStream::Interpreter::run(std::string_view bytes) {
    for (const char b : bytes)
        if (!feed(static_cast<uint8_t>(b))) break;
    return row_;
}

bool AnsiStream::Interpreter::feed(uint8_t b) {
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

// The cursor stands on a row it may not have been on before: make sure
// everything a viewer can show from there on reads as blank or drawn.
void AnsiStream::Interpreter::reached() {
    deepest_ = std::max(deepest_, row_);
    uint64_t need = uint64_t{row_} * t_.rowbytes + showbelow_;
    if (need > t_.size) need = t_.size;
    if (need <= clean_) return;
    blankbytes(t_.buf, clean_, static_cast<uint32_t>(need), t_.blank);
    clean_ = static_cast<uint32_t>(need);
}

bool AnsiStream::Interpreter::end() {
    ended_ = true;
    return false;
}

// Past the last column: the next row's first, unless this row is the
// last a wrap may leave.
bool AnsiStream::Interpreter::wrap() {
    col_ = 0;
    if (row_ >= wrapstop_) return end();
    ++row_;
    reached();
    return true;
}

bool AnsiStream::Interpreter::tab() {
    const uint32_t stop = (col_ / 8 + 1) * 8;
    if (stop >= columns_) return wrap();
    col_ = stop;
    return true;
}

// The cell just written keeps the colours named by number it was drawn
// in, or loses those an earlier write gave it. The table is made only
// when the first such cell is drawn: until then every cell has its
// attribute's colours.
void AnsiStream::Interpreter::keepcolours() {
    std::vector<uint32_t>& table = *t_.owncolours;
    if (table.empty()) {
        if (ownfg_ == attributecolour && ownbg_ == attributecolour) return;
        table.assign(std::size_t{t_.rows} * columns_ * 2, attributecolour);
    }
    const std::size_t at = (std::size_t{row_} * columns_ + col_) * 2;
    table[at] = ownfg_;
    table[at + 1] = ownbg_;
}

namespace {

template <typename Source>
uint32_t render(Source in, const AnsiTarget& t, bool hasesc, uint32_t& deepest) {
    deepest = 0;
    if (!usable(t)) return 0;
    AnsiStream::Interpreter i(t, hasesc);
    const uint32_t lastrow = i.run(in);
    deepest = i.deepest();
    return lastrow;
}

}  // namespace

uint32_t renderansi(con::File* f, const AnsiTarget& t, bool hasesc) {
    uint32_t deepest = 0;
    return renderansi(f, t, hasesc, deepest);
}

uint32_t renderansi(con::File* f, const AnsiTarget& t, bool hasesc, uint32_t& deepest) {
    return render(f, t, hasesc, deepest);
}

uint32_t renderansi(std::string_view bytes, const AnsiTarget& t, bool hasesc, uint32_t& deepest) {
    return render(bytes, t, hasesc, deepest);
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
