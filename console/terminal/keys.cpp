#include "console/terminal/keys.h"

#include <algorithm>

#include "console/pc/pckeys.h"
#include "console/terminal/keys_parse.h"

namespace con {

using namespace keys;

namespace {

// Each family by the bytes that introduce it, longest first: the first that
// the input starts with is its family. Plain bytes are the typed charset's.
struct Family {
    std::string_view introducer;
    Parser parse;
};
constexpr Family families[] = {
    {"\x1b[M", parse_x10_mouse}, {"\x1b[<", parse_sgr_mouse}, {"\x1b[[", parse_linux_fkey},
    {"\x1b[", parse_csi},        {"\x1bO", parse_ss3},        {"\x1b]", parse_string},
    {"\x1bP", parse_string},     {"\x1bX", parse_string},     {"\x1b^", parse_string},
    {"\x1b_", parse_string},     {"\x1b", parse_escape},
};

}  // namespace

namespace keys {

TermInput control_key(uint8_t b) {
    if (b == 0) return key_input(0, ctrl_space_scan);  // Ctrl+Space, Ctrl+@
    if (b == 127 || b == 8) return key_input(8);       // Backspace, whichever is sent
    return key_input(b);
}

std::optional<TermInput> alt_key(unsigned char c) {
    if (uint8_t s = alt_scan(c)) return key_input(0, s);
    return std::nullopt;
}

// ESC alone is the Esc key; before a character or Backspace, Alt with it.
Parsed parse_escape(std::string_view h, bool final) {
    if (h.size() == 1) return final ? took(1, key_input(27)) : wait_for_more();
    const auto b1 = byte(h[1]);
    if (b1 >= 0x20 && b1 < 0x7F) return took(2, alt_key(b1));
    if (b1 == 0x7F || b1 == 0x08) return took(2, key_input(0, alt_backspace_scan));
    return took(1, key_input(27));  // Esc, then whatever follows on its own
}

}  // namespace keys

KeyDecoder::KeyDecoder(std::string_view charset)
    : charset_(std::make_unique<TypedCharset>(charset)), inside_(Inside::nothing) {}
KeyDecoder::~KeyDecoder() = default;
KeyDecoder::KeyDecoder(KeyDecoder&&) noexcept = default;
KeyDecoder& KeyDecoder::operator=(KeyDecoder&&) noexcept = default;

bool KeyDecoder::pending() const { return !held_.empty() || inside_ != Inside::nothing; }

int KeyDecoder::wait_ms(bool answer_owed) const {
    const int wait = inside_ == Inside::nothing ? esc_timeout_ms : string_timeout_ms;
    return answer_owed ? std::max(wait, answer_timeout_ms) : wait;
}

Parsed KeyDecoder::step(std::string_view h, bool final) const {
    switch (inside_) {
    case Inside::string:
        return string_rest(h, final);
    case Inside::sequence_tail:
        return sequence_tail(h, final);
    case Inside::nothing:
        break;
    }
    if (h[0] != esc) return charset_->parse(h, final);
    for (const Family& f : families) {
        if (h.starts_with(f.introducer)) return f.parse(h, final);
        if (!final && f.introducer.starts_with(h)) return wait_for_more();  // may yet be this
    }
    return took(1);  // not reached: every Esc is of the last family
}

void KeyDecoder::take(const Parsed& p, std::vector<TermInput>& out) {
    inside_ = p.inside;
    if (p.made) out.push_back(*p.made);
}

void KeyDecoder::feed(std::string_view bytes, std::vector<TermInput>& out) {
    held_.append(bytes);
    std::size_t used = 0;
    while (used < held_.size()) {
        const Parsed p = step(std::string_view(held_).substr(used), false);
        if (p.wait) break;
        take(p, out);
        used += p.used;
    }
    held_.erase(0, used);  // what is left is shorter than longest_sequence
}

void KeyDecoder::timeout(std::vector<TermInput>& out) {
    for (std::size_t used = 0; used < held_.size();) {
        const Parsed p = step(std::string_view(held_).substr(used), true);
        take(p, out);
        used += p.used;
    }
    held_.clear();
    inside_ = Inside::nothing;
}

}  // namespace con
