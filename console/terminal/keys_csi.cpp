// Keys sent as control sequences: CSI (ESC [) and SS3 (ESC O) in the forms of
// xterm, VTE, kitty, tmux and rxvt, the Linux console's ESC [ [ F-keys, and
// the terminal's answers to mode and attribute queries.
#include <optional>

#include "console/pc/cp437.h"
#include "console/pc/pckeys.h"
#include "console/terminal/keys_parse.h"

namespace con::keys {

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
Mods merge(Mods a, Mods b) { return {a.shift || b.shift, a.alt || b.alt, a.ctrl || b.ctrl}; }

// --- what terminals send ---------------------------------------------------

// CSI ... final and SS3 final: mostly the same keys in both forms; a few
// come in one form only, and rxvt sends modified arrows as finals of their
// own, Shift in the CSI form and Ctrl in the SS3 one.
struct FinalKey {
    char final;
    Key key;
    std::optional<Mods> csi, ss3;  // what each form implies; none: no such form
};
constexpr Mods plain{}, shift{true, false, false}, ctrl{false, false, true};
constexpr std::nullopt_t no_form = std::nullopt;
constexpr FinalKey finals[] = {
    {'A', Key::up, plain, plain},        {'B', Key::down, plain, plain},
    {'C', Key::right, plain, plain},     {'D', Key::left, plain, plain},
    {'H', Key::home, plain, plain},      {'F', Key::end, plain, plain},
    {'E', Key::centre, plain, plain},    {'G', Key::centre, plain, no_form},
    {'P', Key::f1, plain, plain},        {'Q', Key::f2, plain, plain},
    {'R', Key::f3, plain, plain},        {'S', Key::f4, plain, plain},
    {'Z', Key::backtab, plain, no_form}, {'a', Key::up, shift, ctrl},
    {'b', Key::down, shift, ctrl},       {'c', Key::right, shift, ctrl},
    {'d', Key::left, shift, ctrl},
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
    {'~', {}},
    {'$', {true, false, false}},
    {'^', {false, false, true}},
    {'@', {true, false, true}},
};

// SS3 keys of the keypad in application mode: plain characters.
struct KeypadKey {
    char final;
    uint8_t code;
};
constexpr KeypadKey keypad[] = {
    {'M', 13},  {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'},
    {'o', '/'}, {'X', '='}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

using Made = std::optional<TermInput>;

Made extended(Key k, Mods m) {
    const PcCodes& c = pc_codes[static_cast<int>(k)];
    uint8_t scan = m.ctrl ? c.ctrl : m.alt ? c.alt : m.shift ? c.shift : c.plain;
    if (scan) return key_input(0, scan);
    return std::nullopt;
}

// A character with modifiers, as kitty's CSI u and xterm's modifyOtherKeys send.
Made character(int code, Mods m) {
    if (code == 127 || code == 8) return key_input(8);
    if (code < 32) return control_key(static_cast<uint8_t>(code));
    if (m.alt) return code < 0x7F ? alt_key(static_cast<unsigned char>(code)) : std::nullopt;
    if (m.ctrl) {
        if (code == ' ') return control_key(0);  // Ctrl+Space, as Ctrl+@
        if (code >= '@' && code <= '_') return control_key(static_cast<uint8_t>(code - '@'));
        if (code >= 'a' && code <= 'z') return control_key(static_cast<uint8_t>(code - 'a' + 1));
        return std::nullopt;
    }
    if (m.shift && code >= 'a' && code <= 'z') code -= 32;
    if (auto b = cp437_from_unicode(static_cast<char32_t>(code)); b && *b >= 32)
        return key_input(*b);
    return std::nullopt;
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
Made cursor_report(const Sequence& s, const Params& p, char final) {
    if (final != 'R' || s.marker || !s.mids.empty() || p.n != 2 || p.v[0] < 2) return std::nullopt;
    return TermInput{TermInput::Kind::cursor_report, {}, 0, 0, p.v[0], p.v[1]};
}

// What a whole CSI sequence is.
Made csi_input(const Sequence& s, char final) {
    Params p = parse_params(s.params);
    if (Made report = cursor_report(s, p, final)) return report;
    if (s.marker == '?') {
        if (final == 'y' && s.mids == "$" && p.n >= 2)
            return TermInput{TermInput::Kind::mode_report, {}, p.v[0], p.v[1]};
        if (final == 'c' && s.mids.empty()) return TermInput{TermInput::Kind::attributes, {}, 0, 0};
        return std::nullopt;
    }
    if (s.marker || !s.mids.empty()) return std::nullopt;
    if (final == 'n') return TermInput{TermInput::Kind::status_report, {}, 0, 0};
    if (final == 'u') return character(p.v[0], mods_from_param(p.v[1]));
    for (const TildeFinal& t : tilde_finals) {
        if (final != t.final) continue;
        if (final == '~' && p.v[0] == 27 && p.n >= 3)  // xterm's modifyOtherKeys
            return character(p.v[2], mods_from_param(p.v[1]));
        for (const TildeKey& k : csi_tildes)
            if (k.number == p.v[0])
                return extended(k.key, merge(t.implied, mods_from_param(p.v[1])));
        return std::nullopt;
    }
    for (const FinalKey& k : finals)
        if (k.final == final && k.csi)
            return extended(k.key, merge(*k.csi, mods_from_param(p.v[1])));
    return std::nullopt;
}

Made ss3_input(std::string_view params, char final) {
    for (const KeypadKey& k : keypad)
        if (k.final == final) return key_input(k.code);
    Params p = parse_params(params);
    int mod = p.n >= 2 ? p.v[1] : p.v[0];  // "ESC O 5 A" and "ESC O 1;5 A" both seen
    for (const FinalKey& k : finals)
        if (k.final == final && k.ss3) return extended(k.key, merge(*k.ss3, mods_from_param(mod)));
    return std::nullopt;
}

constexpr bool is_marker(char c) { return c == '?' || c == '>' || c == '<' || c == '='; }

}  // namespace

Sequence scan_csi(std::string_view h) {
    Sequence s;
    std::size_t i = 2;
    if (i < h.size() && is_marker(h[i])) s.marker = h[i++];
    const std::size_t params = i;
    while (i < h.size() && is_param(byte(h[i]))) ++i;
    s.params = h.substr(params, i - params);
    const std::size_t mids = i;
    for (; i < h.size(); ++i) {
        const auto c = byte(h[i]);
        if (c == '$' && !s.marker && !s.params.empty() && i == mids) break;  // rxvt's Shift form
        if (!is_mid(c)) break;
    }
    s.mids = h.substr(mids, i - mids);
    s.end = i;
    return s;
}

// Whether a sequence is too long is settled by its first longest_sequence
// bytes, so it comes out the same however the reads split it.
std::optional<Parsed> unfinished(std::string_view h, std::size_t end, bool final) {
    if (end >= longest_sequence) return went_into(longest_sequence, Inside::sequence_tail);
    if (end >= h.size()) return final ? took(h.size()) : wait_for_more();
    return std::nullopt;
}

Parsed parse_csi(std::string_view h, bool final) {
    const Sequence s = scan_csi(h);
    if (auto p = unfinished(h, s.end, final)) return *p;
    const char c = h[s.end];
    if (c != '$' && !is_final(byte(c))) return took(s.end);  // broken off: drop what came
    return took(s.end + 1, csi_input(s, c));
}

Parsed parse_ss3(std::string_view h, bool final) {
    if (h.size() == 2 && final) return took(2, alt_key('O'));  // Alt+O after all
    std::size_t i = 2;
    while (i < h.size() && ((h[i] >= '0' && h[i] <= '9') || h[i] == ';')) ++i;
    if (auto p = unfinished(h, i, final)) return *p;
    if (!is_final(byte(h[i]))) return took(i);
    return took(i + 1, ss3_input(h.substr(2, i - 2), h[i]));
}

Parsed parse_linux_fkey(std::string_view h, bool final) {
    if (h.size() < 4) return final ? took(h.size()) : wait_for_more();
    const char f = h[3];
    if (!is_final(byte(f))) return took(3);
    if (f >= 'A' && f <= 'E')
        return took(4, extended(static_cast<Key>(static_cast<int>(Key::f1) + f - 'A'), {}));
    return took(4);
}

// Past longest_sequence bytes: parameter and intermediate bytes are dropped,
// and so is the final byte that ends it; any other byte ends it and counts.
Parsed sequence_tail(std::string_view h, bool) {
    std::size_t i = 0;
    while (i < h.size() && (is_param(byte(h[i])) || is_mid(byte(h[i])))) ++i;
    if (i == h.size()) return went_into(i, Inside::sequence_tail);
    return took(is_final(byte(h[i])) ? i + 1 : i);
}

}  // namespace con::keys
