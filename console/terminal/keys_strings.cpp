// Control strings: ESC ] (OSC), ESC P (DCS), ESC X (SOS), ESC ^ (PM) and
// ESC _ (APC), each running to BEL or ST (ESC \). Terminals send them as
// answers to queries (a colour, a capability, an image's status), and a paste
// or another program may bring them; none is typed, so all are dropped whole.
// A string is dropped as it comes and never held, so it may be of any length.
#include "console/terminal/keys_parse.h"

namespace con::keys {

namespace {
constexpr char bel = 0x07;
}

// An introducer with nothing after it is also what Alt sends with its key
// (ESC ] is Alt+]): it is taken so when no more comes in time, or when another
// Esc follows that is no ST. A key typed right after it, in the same read,
// starts a string instead; the string time ends that.
Parsed parse_string(std::string_view h, bool final) {
    if (h.size() == 2) return final ? took(2, alt_key(byte(h[1]))) : wait_for_more();
    if (h[2] != esc) return went_into(2, Inside::string);
    if (h.size() == 3) return final ? took(2, alt_key(byte(h[1]))) : wait_for_more();
    if (h[3] == '\\') return took(4);  // an empty string
    return took(2, alt_key(byte(h[1])));
}

// Inside a string: everything up to BEL or ST is dropped. An Esc that does not
// start ST breaks the string off and starts a sequence of its own, as it does
// in the terminal's own parser; so a key typed after a string that never ended
// (an arrow, Esc) is a key again.
Parsed string_rest(std::string_view h, bool final) {
    for (std::size_t i = 0; i < h.size(); ++i) {
        if (h[i] == bel) return took(i + 1);
        if (h[i] != esc) continue;
        if (i + 1 == h.size()) {  // ST or a new sequence: the next byte tells
            if (final) return took(i + 1);
            return i ? went_into(i, Inside::string) : wait_for_more();
        }
        return h[i + 1] == '\\' ? took(i + 2) : took(i);
    }
    return went_into(h.size(), Inside::string);
}

}  // namespace con::keys
