// The key decoder's parts: one small parser per family of what terminals send
// (plain bytes and characters, CSI and SS3 sequences, control strings, mouse
// reports, Esc and Alt), each telling the decoder the same three things: how
// many bytes it took, whether it must wait for more, and what input they made.
// Only the key decoder includes this.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "console/terminal/keys.h"

namespace con::keys {

// Where the decoder stands between items: at the start of one, or inside one
// whose rest is dropped as it comes (a control string, or a sequence too long
// to hold).
enum class Inside : uint8_t { nothing, string, sequence_tail };

// What a parser made of the bytes at the front of the input.
struct Parsed {
    std::size_t used = 0;             // bytes taken
    bool wait = false;                // they are the start of an item: hold them, wait for more
    Inside inside = Inside::nothing;  // after `used`, the item goes on
    std::optional<TermInput> made;    // the key or answer they were, if any
};

constexpr Parsed wait_for_more() { return {0, true, Inside::nothing, std::nullopt}; }
constexpr Parsed took(std::size_t n, std::optional<TermInput> made = std::nullopt) {
    return {n, false, Inside::nothing, made};
}
constexpr Parsed went_into(std::size_t n, Inside inside) {
    return {n, false, inside, std::nullopt};
}

constexpr char esc = 0x1B;
// The most bytes of one sequence held back; a longer one is dropped to its end.
constexpr std::size_t longest_sequence = 64;

// A parser: h starts with its family's introducer. `final`: no more bytes are
// coming (the lone-Esc time has passed), so it never waits and always takes a
// byte or more.
using Parser = Parsed (*)(std::string_view h, bool final);

constexpr TermInput key_input(uint8_t code, uint8_t scan = 0) {
    return TermInput{TermInput::Kind::key, KeyPress{code, scan}, 0, 0};
}

// A control byte typed on its own (Enter, Tab, Ctrl+letter, Backspace).
TermInput control_key(uint8_t b);
// Alt with a character; nothing where the PC has no such key.
std::optional<TermInput> alt_key(unsigned char c);

// Plain bytes and typed characters: ASCII as it is, beyond it in the
// character set the decoder was made for.
class TypedCharset {
public:
    explicit TypedCharset(std::string_view name);
    ~TypedCharset();
    TypedCharset(const TypedCharset&) = delete;
    TypedCharset& operator=(const TypedCharset&) = delete;

    // h starts with a byte that is not Esc.
    Parsed parse(std::string_view h, bool final) const;

private:
    struct Converter;
    enum class Kind : uint8_t { utf8, cp437, converted, unknown };
    Kind kind_ = Kind::utf8;
    std::unique_ptr<Converter> converter_;
};

// Everything else starts with Esc:
Parsed parse_escape(std::string_view h, bool final);      // Esc alone, Alt+key
Parsed parse_csi(std::string_view h, bool final);         // ESC [
Parsed parse_ss3(std::string_view h, bool final);         // ESC O
Parsed parse_linux_fkey(std::string_view h, bool final);  // ESC [ [ A..E
Parsed parse_string(std::string_view h, bool final);      // ESC ] P X ^ _
Parsed parse_x10_mouse(std::string_view h, bool final);   // ESC [ M
Parsed parse_sgr_mouse(std::string_view h, bool final);   // ESC [ <

// A control sequence as ESC [ starts it: a private marker, parameter bytes,
// intermediate bytes, and at `end` the byte that ends it (its final byte, or a
// byte that belongs to no sequence and breaks it off), or h.size() if not yet.
struct Sequence {
    char marker = 0;
    std::string_view params, mids;
    std::size_t end = 0;
};
Sequence scan_csi(std::string_view h);
// A sequence that ends at `end` or later: to be held until it ends, dropped
// unfinished, or (longer than a sequence is ever held) dropped to its end.
// Nothing when it has ended in time and is the caller's to make.
std::optional<Parsed> unfinished(std::string_view h, std::size_t end, bool final);

constexpr bool is_param(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool is_mid(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
constexpr bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
constexpr unsigned char byte(char c) { return static_cast<unsigned char>(c); }

// The rest of an item the decoder is inside; h starts after what was taken.
Parsed string_rest(std::string_view h, bool final);
Parsed sequence_tail(std::string_view h, bool final);

}  // namespace con::keys
