// The interpreter's state and its parts, shared by the files that carry it
// out: the control bytes and the drawing (renderansi.cpp), the escape
// sequences and the cursor moves they make (sequences.cpp), and the
// renditions that set the colours (rendition.cpp). Only murvex/ansi
// includes it; everyone else drives the interpreter through ansi.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "murvex/ansi/ansi.h"
#include "murvex/ansi/scenecolours.h"

namespace murvex {

inline constexpr int esclimit = 20;  // bytes after the ESC, final letter included
// The scene's reading lets a sequence be long enough for a reset, bold,
// blink and two 24-bit colours in one (43 bytes), which its programs write.
inline constexpr int scenelimit = 64;

class AnsiStream::Interpreter {
public:
    Interpreter(const AnsiTarget& t, bool hasesc);

    uint32_t deepest() const { return deepest_; }
    uint32_t row() const { return row_; }
    uint32_t col() const { return col_; }
    bool ended() const { return ended_; }
    uint64_t cells() const { return cells_; }

    // Every byte of the file, or of `bytes`, until the picture ends; the row
    // the cursor stands on then.
    uint32_t run(con::File* f);
    uint32_t run(std::string_view bytes);

    // One byte of the picture; false once the picture has ended, after
    // which bytes are ignored.
    bool feed(uint8_t b);

private:
    uint8_t attribute() const {
        return static_cast<uint8_t>(fg_ | (bg_ << 4) | (blink_ ? 128 : 0));
    }

    // Drawing and the control bytes (renderansi.cpp).
    void reached();
    bool end();
    bool wrap();
    bool tab();
    void keepcolours();

    // Sequences and cursor moves (sequences.cpp).
    void escapebyte(uint8_t b);
    void carryout(char final, const uint8_t* params, const uint8_t* end);
    void up(uint32_t n);
    void down(uint32_t n);
    void forward(uint32_t n);
    void back(uint32_t n);
    void position(const uint8_t* params, const uint8_t* end);

    // Renditions and colours (rendition.cpp).
    void walk(const uint8_t* p, const uint8_t* stop);
    void scenerendition(const uint8_t* p, const uint8_t* end);
    void pablo(const uint8_t* params, const uint8_t* end);
    void setcolour(const NamedColour& c);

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

}  // namespace murvex
