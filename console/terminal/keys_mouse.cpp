// Mouse reports. The programs never ask for the mouse, but another program may
// have left reporting on in the terminal; a report is taken whole and dropped.
#include "console/terminal/keys_parse.h"

namespace con::keys {

// X10 and normal tracking: ESC [ M and three bytes (button, column, row,
// each plus 32). With UTF-8 coordinates (mode 1005) a column or row past 95
// is a two-byte UTF-8 character, so a byte that starts one and a continuation
// byte after it are one item. In X10 bytes that same pair could only be a
// column past 161 with a row past 95; it is read as one item there too.
// Report bytes are 32 and up (0 on some terminals past column 223): an Esc
// breaks a report off and starts a sequence of its own.
Parsed parse_x10_mouse(std::string_view h, bool final) {
    std::size_t i = 3;
    for (int item = 0; item < 3; ++item) {
        if (i >= h.size()) return final ? took(h.size()) : wait_for_more();
        const auto b = byte(h[i]);
        if (b == esc) return took(i);
        if (b >= 0xC2 && b <= 0xDF) {
            if (i + 1 >= h.size()) return final ? took(h.size()) : wait_for_more();
            if ((byte(h[i + 1]) & 0xC0) == 0x80) {
                i += 2;
                continue;
            }
        }
        ++i;
    }
    return took(i);
}

// SGR reports: ESC [ < button ; column ; row, then M for a press and m for a
// release. Any sequence with the < marker is dropped, however it ends.
Parsed parse_sgr_mouse(std::string_view h, bool final) {
    const Sequence s = scan_csi(h);
    if (auto p = unfinished(h, s.end, final)) return *p;
    return took(is_final(byte(h[s.end])) ? s.end + 1 : s.end);
}

}  // namespace con::keys
