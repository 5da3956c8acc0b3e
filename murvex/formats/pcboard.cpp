// PCBoard: text whose colours are set by "@X" and two hex digits
// (background, then foreground), with "@CLS@" clearing the screen and
// "@POS:n@" moving to column n. Anything else is drawn as it stands.
#include "murvex/formats/canvas.h"
#include "murvex/formats/readers.h"

namespace murvex {

namespace {

int hexdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool startswith(std::string_view s, std::size_t at, std::string_view what) {
    return s.substr(at, what.size()) == what;
}

}  // namespace

std::string readpcboard(std::string_view data, const RecordHints& h, Picture& p) {
    Canvas canvas = textcanvas(p, Format::pcboard, h, data.size());
    uint8_t attr = 7;
    for (std::size_t at = 0; at < data.size() && canvas.room();) {
        const char c = data[at];
        if (c == 0x1A) break;
        if (c == '@') {
            if (data.size() - at >= 4 && (data[at + 1] == 'X' || data[at + 1] == 'x') &&
                hexdigit(data[at + 2]) >= 0 && hexdigit(data[at + 3]) >= 0) {
                attr = static_cast<uint8_t>(hexdigit(data[at + 2]) << 4 | hexdigit(data[at + 3]));
                at += 4;
                continue;
            }
            if (startswith(data, at, "@CLS@")) {
                canvas.clear();
                at += 5;
                continue;
            }
            if (startswith(data, at, "@POS:")) {
                // Up to three digits and the closing "@"; a column past the
                // edge is the last one.
                std::size_t end = at + 5;
                unsigned col = 0;
                while (end < data.size() && end < at + 8 && data[end] >= '0' && data[end] <= '9')
                    col = col * 10 + static_cast<unsigned>(data[end++] - '0');
                if (end > at + 5 && end < data.size() && data[end] == '@' && col >= 1) {
                    canvas.moveto(canvas.row(), col - 1);
                    at = end + 1;
                    continue;
                }
            }
        }
        ++at;
        canvas.text(static_cast<uint8_t>(c), attr);
    }
    return canvas.finish();
}

}  // namespace murvex
