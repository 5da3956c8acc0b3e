// Avatar/0: text with codes of a few bytes. ^L clears the screen (and the
// colour to cyan), ^Y draws a character a number of times, and ^V leads
// the rest: ^A sets the attribute, ^B makes it blink, ^C ^D ^E ^F move the
// cursor up, down, left and right, ^G clears to the end of the line and ^H
// moves to a row and column (from 1).
#include "murvex/formats/canvas.h"
#include "murvex/formats/readers.h"

namespace murvex {

namespace {

constexpr uint8_t cyan = 3;

}  // namespace

std::string readavatar(std::string_view data, const RecordHints& h, Picture& p) {
    Canvas canvas = textcanvas(p, Format::avatar, h, data.size());
    uint8_t attr = 7;
    auto at8 = [&](std::size_t i) { return static_cast<uint8_t>(data[i]); };
    bool cut = false;
    for (std::size_t at = 0; at < data.size() && canvas.room();) {
        const uint8_t c = at8(at);
        const std::size_t left = data.size() - at;
        if (c == 0x1A) break;
        if (c == 0x0C) {
            canvas.clear();
            attr = cyan;
            ++at;
        } else if (c == 0x19) {
            if (left < 3) break;
            const uint8_t ch = at8(at + 1);
            for (unsigned n = at8(at + 2); n > 0 && canvas.room(); --n) canvas.put(ch, attr);
            at += 3;
        } else if (c == 0x16) {
            if (left < 2) break;
            const uint8_t code = at8(at + 1);
            at += 2;
            const uint32_t row = canvas.row(), col = canvas.col();
            switch (code) {
            case 1:
                if (at >= data.size()) {
                    cut = true;
                    break;
                }
                attr = at8(at++) & 0x7F;
                break;
            case 2:
                attr |= 0x80;
                break;
            case 3:
                canvas.moveto(row > 0 ? row - 1 : 0, col);
                break;
            case 4:
                canvas.moveto(uint64_t{row} + 1, col);
                break;
            case 5:
                canvas.moveto(row, col > 0 ? col - 1 : 0);
                break;
            case 6:
                canvas.moveto(row, uint64_t{col} + 1);
                break;
            case 7:
                canvas.clearline(attr);
                break;
            case 8:
                if (data.size() - at < 2) {
                    cut = true;
                    break;
                }
                canvas.moveto(at8(at) > 0 ? at8(at) - 1u : 0,
                              at8(at + 1) > 0 ? at8(at + 1) - 1u : 0);
                at += 2;
                break;
            default:  // a code Avatar/0 does not have: left out
                break;
            }
            if (cut) break;  // a code cut short by the file's end
        } else {
            ++at;
            canvas.text(c, attr);
        }
    }
    return canvas.finish();
}

}  // namespace murvex
