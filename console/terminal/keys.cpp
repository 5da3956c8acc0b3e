#include "console/terminal/keys.h"

#include "console/pc/cp437.h"
#include "console/pc/pckeys.h"

namespace con {

namespace {

using Key = PcKey;

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
struct Mods {
    bool shift = false, alt = false, ctrl = false;
};
Mods mods_from_param(int p) {
    Mods m;
    if (p < 2) return m;
    int bits = p - 1;
    m.shift = bits & 1;
    m.alt = (bits & 2) || (bits & 8);
    m.ctrl = bits & 4;
    return m;
}

// --- what terminals send ---------------------------------------------------

// CSI ... final, SS3 final.
struct FinalKey {
    char final;
    Key key;
    Mods implied;  // rxvt sends modified keys as different finals
};
constexpr FinalKey csi_finals[] = {
    {'A', Key::up, {}},    {'B', Key::down, {}},   {'C', Key::right, {}},
    {'D', Key::left, {}},  {'H', Key::home, {}},   {'F', Key::end, {}},
    {'E', Key::centre, {}}, {'G', Key::centre, {}}, {'P', Key::f1, {}},
    {'Q', Key::f2, {}},    {'R', Key::f3, {}},     {'S', Key::f4, {}},
    {'Z', Key::backtab, {}},
    {'a', Key::up, {true, false, false}},   {'b', Key::down, {true, false, false}},
    {'c', Key::right, {true, false, false}}, {'d', Key::left, {true, false, false}},
};
constexpr FinalKey ss3_finals[] = {
    {'A', Key::up, {}},   {'B', Key::down, {}}, {'C', Key::right, {}}, {'D', Key::left, {}},
    {'H', Key::home, {}}, {'F', Key::end, {}},  {'E', Key::centre, {}},
    {'P', Key::f1, {}},   {'Q', Key::f2, {}},   {'R', Key::f3, {}},    {'S', Key::f4, {}},
    {'a', Key::up, {false, false, true}},    {'b', Key::down, {false, false, true}},
    {'c', Key::right, {false, false, true}}, {'d', Key::left, {false, false, true}},
};

// CSI number ~ (VT220 style; rxvt's Home and End are 7 and 8).
struct TildeKey {
    int number;
    Key key;
};
constexpr TildeKey csi_tildes[] = {
    {1, Key::home}, {2, Key::ins},  {3, Key::del},  {4, Key::end},  {5, Key::pgup},
    {6, Key::pgdn}, {7, Key::home}, {8, Key::end},  {11, Key::f1},  {12, Key::f2},
    {13, Key::f3},  {14, Key::f4},  {15, Key::f5},  {17, Key::f6},  {18, Key::f7},
    {19, Key::f8},  {20, Key::f9},  {21, Key::f10}, {23, Key::f11}, {24, Key::f12},
};
// rxvt ends the same numbers in $ (Shift), ^ (Ctrl) or @ (Ctrl+Shift).
struct TildeFinal {
    char final;
    Mods implied;
};
constexpr TildeFinal tilde_finals[] = {
    {'~', {}}, {'$', {true, false, false}}, {'^', {false, false, true}}, {'@', {true, false, true}},
};

// SS3 keys of the keypad in application mode: plain characters.
struct KeypadKey {
    char final;
    uint8_t code;
};
constexpr KeypadKey keypad[] = {
    {'M', 13}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'X', '='}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

void key(std::vector<TermInput>& out, uint8_t code, uint8_t scan = 0) {
    out.push_back(TermInput{TermInput::Kind::key, KeyPress{code, scan}, 0, 0});
}

void extended(std::vector<TermInput>& out, Key k, Mods m) {
    const PcCodes& c = pc_codes[static_cast<int>(k)];
    uint8_t scan = m.ctrl ? c.ctrl : m.alt ? c.alt : m.shift ? c.shift : c.plain;
    if (scan) key(out, 0, scan);
}

Mods merge(Mods a, Mods b) { return {a.shift || b.shift, a.alt || b.alt, a.ctrl || b.ctrl}; }

// A control byte typed on its own.
void control(std::vector<TermInput>& out, uint8_t b) {
    if (b == 0)
        key(out, 0, ctrl_space_scan);  // Ctrl+Space, Ctrl+@
    else if (b == 127 || b == 8)
        key(out, 8);  // Backspace, whichever the terminal sends
    else
        key(out, b);
}

// A character with modifiers, as kitty's CSI u and xterm's modifyOtherKeys send.
void character(std::vector<TermInput>& out, int code, Mods m) {
    if (code == 127 || code == 8) return key(out, 8);
    if (code < 32) return control(out, static_cast<uint8_t>(code));
    if (m.alt) {
        if (uint8_t s = alt_scan(code)) key(out, 0, s);
        return;
    }
    if (m.ctrl) {
        if (code >= '@' && code <= '_') return key(out, static_cast<uint8_t>(code - '@'));
        if (code >= 'a' && code <= 'z') return key(out, static_cast<uint8_t>(code - 'a' + 1));
        return;
    }
    if (m.shift && code >= 'a' && code <= 'z') code -= 32;
    if (auto b = cp437_from_unicode(static_cast<char32_t>(code)); b && *b >= 32) key(out, *b);
}

// The numbers of a parameter string "1;5" (sub-parameters after ':' ignored).
struct Params {
    int v[4] = {0, 0, 0, 0};
    int n = 0;
};
Params parse_params(std::string_view s) {
    Params p;
    int cur = 0;
    bool sub = false;
    for (char c : s) {
        if (c == ';') {
            if (p.n < 4) p.v[p.n] = cur;
            ++p.n;
            cur = 0;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub) {
            cur = cur > 9999 ? cur : cur * 10 + (c - '0');
        }
    }
    if (p.n < 4) p.v[p.n] = cur;
    ++p.n;
    return p;
}

// A cursor position report, CSI row;col R. From row 1 it would be F3 with
// modifiers (CSI 1;mods R): whoever asks for the cursor asks away from row 1.
bool cursor_report(std::vector<TermInput>& out, char marker, std::string_view mid,
                   const Params& p, char final) {
    if (final != 'R' || marker || !mid.empty() || p.n != 2 || p.v[0] < 2) return false;
    out.push_back(TermInput{TermInput::Kind::cursor_report, {}, 0, 0, p.v[0], p.v[1]});
    return true;
}

// A whole CSI sequence: private marker, parameters and final byte.
void csi(std::vector<TermInput>& out, char marker, std::string_view params, std::string_view mid,
         char final) {
    Params p = parse_params(params);
    if (cursor_report(out, marker, mid, p, final)) return;
    if (marker == '?') {
        if (final == 'y' && mid == "$" && p.n >= 2)
            out.push_back(TermInput{TermInput::Kind::mode_report, {}, p.v[0], p.v[1]});
        if (final == 'c' && mid.empty())
            out.push_back(TermInput{TermInput::Kind::attributes, {}, 0, 0});
        return;
    }
    if (marker || !mid.empty()) return;
    if (final == 'u') return character(out, p.v[0], mods_from_param(p.v[1]));
    for (const TildeFinal& t : tilde_finals) {
        if (final != t.final) continue;
        if (final == '~' && p.v[0] == 27 && p.n >= 3)  // xterm's modifyOtherKeys
            return character(out, p.v[2], mods_from_param(p.v[1]));
        for (const TildeKey& k : csi_tildes)
            if (k.number == p.v[0])
                return extended(out, k.key, merge(t.implied, mods_from_param(p.v[1])));
        return;
    }
    for (const FinalKey& k : csi_finals)
        if (k.final == final)
            return extended(out, k.key, merge(k.implied, mods_from_param(p.v[1])));
}

void ss3(std::vector<TermInput>& out, std::string_view params, char final) {
    for (const KeypadKey& k : keypad)
        if (k.final == final) return key(out, k.code);
    Params p = parse_params(params);
    int mod = p.n >= 2 ? p.v[1] : p.v[0];  // "ESC O 5 A" and "ESC O 1;5 A" both seen
    for (const FinalKey& k : ss3_finals)
        if (k.final == final) return extended(out, k.key, merge(k.implied, mods_from_param(mod)));
}

constexpr bool is_param(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool is_mid(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
constexpr bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
constexpr std::size_t longest_sequence = 64;

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<TermInput>& out) {
    held_.append(bytes);
    std::size_t used = 0;
    while (used < held_.size()) {
        std::string_view rest(held_.data() + used, held_.size() - used);
        if (skipping_) {
            auto c = static_cast<unsigned char>(rest[0]);
            if (is_param(c) || is_mid(c)) {
                ++used;
                continue;
            }
            skipping_ = false;
            if (is_final(c)) ++used;
            continue;
        }
        std::size_t n = decode(rest, out, false);
        if (n == 0) break;
        used += n;
    }
    held_.erase(0, used);
    if (held_.size() > longest_sequence) {  // a sequence this long is no key
        held_.clear();
        skipping_ = true;
    }
}

void KeyDecoder::timeout(std::vector<TermInput>& out) {
    while (!held_.empty()) {
        std::size_t n = decode(held_, out, true);
        held_.erase(0, n ? n : held_.size());
    }
}

std::size_t KeyDecoder::decode(std::string_view h, std::vector<TermInput>& out, bool final) {
    const auto b0 = static_cast<unsigned char>(h[0]);

    if (b0 != 0x1B) {
        if (b0 < 0x20 || b0 == 0x7F) {
            control(out, b0);
            return 1;
        }
        if (b0 < 0x80) {
            key(out, b0);
            return 1;
        }
        if (!utf8_) {
            key(out, b0);
            return 1;
        }
        // UTF-8: wait for the whole character; drop what code page 437 lacks.
        int len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
        if (len == 0 || b0 >= 0xF8) return 1;  // a stray continuation byte
        for (int k = 1; k < len; ++k) {
            if (static_cast<std::size_t>(k) >= h.size()) return final ? h.size() : 0;
            if ((static_cast<unsigned char>(h[k]) & 0xC0) != 0x80)
                return static_cast<std::size_t>(k);
        }
        std::size_t i = 0;
        char32_t u = utf8_next(h.data(), static_cast<std::size_t>(len), i);
        if (auto b = cp437_from_unicode(u); b && *b >= 32) key(out, *b);
        return static_cast<std::size_t>(len);
    }

    // ESC: a key of its own, Alt with a key, or the start of a sequence.
    if (h.size() == 1) {
        if (!final) return 0;
        key(out, 27);
        return 1;
    }
    const auto b1 = static_cast<unsigned char>(h[1]);
    if (b1 == '[') {
        std::size_t i = 2;
        if (i < h.size() && h[i] == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
            if (h.size() < 4) return final ? h.size() : 0;
            char f = h[3];
            if (f >= 'A' && f <= 'E')
                extended(out, static_cast<Key>(static_cast<int>(Key::f1) + f - 'A'), {});
            return 4;
        }
        char marker = 0;
        if (i < h.size() && (h[i] == '?' || h[i] == '>' || h[i] == '<' || h[i] == '='))
            marker = h[i++];
        const std::size_t pstart = i;
        while (i < h.size() && is_param(static_cast<unsigned char>(h[i]))) ++i;
        const std::size_t pend = i;
        while (i < h.size()) {
            auto c = static_cast<unsigned char>(h[i]);
            if (c == '$' && !marker && pend > pstart && i == pend) break;  // rxvt's Shift form
            if (!is_mid(c)) break;
            ++i;
        }
        if (i >= h.size()) return final ? h.size() : 0;
        auto c = static_cast<unsigned char>(h[i]);
        if (c == '$' || is_final(c)) {
            csi(out, marker, h.substr(pstart, pend - pstart),
                h.substr(pend, i - pend), static_cast<char>(c));
            return i + 1;
        }
        return i;  // broken off by a byte that belongs to no sequence: drop what came
    }
    if (b1 == 'O') {
        std::size_t i = 2;
        while (i < h.size() && ((h[i] >= '0' && h[i] <= '9') || h[i] == ';')) ++i;
        if (i >= h.size()) {
            if (!final) return 0;
            if (h.size() == 2) key(out, 0, alt_scan('O'));  // Alt+O after all
            return h.size();
        }
        auto c = static_cast<unsigned char>(h[i]);
        if (is_final(c)) {
            ss3(out, h.substr(2, i - 2), static_cast<char>(c));
            return i + 1;
        }
        return i;
    }
    if (b1 >= 0x20 && b1 < 0x7F) {  // Alt with a character
        if (uint8_t s = alt_scan(b1)) key(out, 0, s);
        return 2;
    }
    if (b1 == 0x7F || b1 == 0x08) {  // Alt+Backspace
        key(out, 0, alt_backspace_scan);
        return 2;
    }
    key(out, 27);  // Esc, then whatever follows on its own
    return 1;
}

}  // namespace con
