// The terminal key decoder on any bytes, as if a terminal had sent them. Each
// input is decoded several ways, in reads and with timeouts drawn from a
// generator started from the input, in a character set it picks. Besides the
// sanitizers' checks:
// - reads split anywhere give what one read gives, and so does a byte a read;
// - every key is one the PC's keyboard gives;
// - nothing inside a control string or mouse report becomes input: with every
//   byte of their insides replaced, the same reads and timeouts give the same
//   input. Where they lie is found by a model of their own: every Esc starts
//   afresh, whatever came before it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc/pckeys.h"
#include "console/terminal/keys.h"

namespace {

using con::KeyDecoder;
using con::TermInput;

constexpr char esc = 0x1B, bel = 0x07;

void require(bool ok) {
    if (!ok) std::abort();
}

// xorshift64: small, and the same on every machine.
struct Random {
    uint64_t s;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

uint64_t fnv1a(std::string_view d) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : d) h = (h ^ c) * 1099511628211ull;
    return h | 1;  // xorshift needs a state other than 0
}

// The scan codes a PC key can come with: the extended keys with their
// modifiers, Alt with a character, Alt+Backspace and Ctrl+Space.
struct Scans {
    bool ok[256] = {};
    Scans() {
        for (const con::PcCodes& c : con::pc_codes)
            for (uint8_t s : {c.plain, c.shift, c.ctrl, c.alt}) ok[s] = s != 0;
        for (int c = 0; c < 128; ++c)
            if (uint8_t s = con::alt_scan(c)) ok[s] = true;
        ok[con::alt_backspace_scan] = ok[con::ctrl_space_scan] = true;
    }
};

void require_pc_keys(const std::vector<TermInput>& in) {
    static const Scans scans;
    for (const TermInput& t : in) {
        if (t.kind != TermInput::Kind::key) continue;
        if (t.key.code != 0)
            require(t.key.scan == 0);
        else
            require(scans.ok[t.key.scan]);
    }
}

// Where a read ends, and whether the lone-Esc time passes after it.
struct Read {
    std::size_t end;
    bool timeout;
};

std::vector<TermInput> decode(const char* charset, std::string_view d,
                              const std::vector<Read>& reads) {
    KeyDecoder k(charset);
    std::vector<TermInput> out;
    std::size_t at = 0;
    for (const Read& r : reads) {
        k.feed(d.substr(at, r.end - at), out);
        at = r.end;
        if (r.timeout) {
            k.timeout(out);
            require(!k.pending());
        }
    }
    k.feed(d.substr(at), out);
    k.timeout(out);
    require(!k.pending());
    require_pc_keys(out);
    return out;
}

bool same(const std::vector<TermInput>& a, const std::vector<TermInput>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].key.code != b[i].key.code ||
            a[i].key.scan != b[i].key.scan || a[i].mode != b[i].mode || a[i].value != b[i].value)
            return false;
    }
    return true;
}

constexpr bool is_param(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
constexpr bool is_mid(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
constexpr bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
constexpr bool utf8_lead2(unsigned char c) { return c >= 0xC2 && c <= 0xDF; }
constexpr bool utf8_more(unsigned char c) { return (c & 0xC0) == 0x80; }

// The insides of the control strings and mouse reports in d, each byte
// replaced by one of the same shape; and where a timeout may not fall (before
// byte i, for no_timeout[i]): inside one, where it would end it early.
struct Insides {
    std::string masked;
    std::vector<bool> no_timeout;
};

Insides find_insides(std::string_view d) {
    Insides r{std::string(d), std::vector<bool>(d.size() + 1, false)};
    const std::size_t n = d.size();
    // No timeout between the bytes of [from, to).
    auto closed = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from + 1; i < to; ++i) r.no_timeout[i] = true;
    };
    auto at = [&](std::size_t i) { return i < n ? static_cast<unsigned char>(d[i]) : 0x100u; };
    std::size_t i = 0;
    while (i < n) {
        if (d[i] != esc) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        const unsigned b1 = at(i + 1);
        if ((b1 == ']' || b1 == 'P' || b1 == 'X' || b1 == '^' || b1 == '_') && i + 2 < n &&
            d[i + 2] != esc) {
            // A string: to BEL, to ST, or broken off by another Esc.
            std::size_t j = i + 2;
            for (; j < n && d[j] != bel && d[j] != esc; ++j) r.masked[j] = 'x';
            std::size_t end = j;
            if (j < n && d[j] == bel) end = j + 1;
            if (j < n && d[j] == esc) end = j + 1 >= n ? n : d[j + 1] == '\\' ? j + 2 : j;
            closed(start, end);
            i = end;
            continue;
        }
        if (b1 == '[' && at(i + 2) == 'M') {
            // A mouse report: three items, each a byte or a two-byte UTF-8 character.
            std::size_t j = i + 3;
            for (int item = 0; item < 3 && j < n && d[j] != esc; ++item) {
                if (utf8_lead2(at(j)) && j + 1 < n && utf8_more(at(j + 1))) {
                    r.masked[j] = '\xC2';
                    r.masked[j + 1] = '\x80';
                    j += 2;
                } else {
                    r.masked[j] = '!';
                    ++j;
                }
            }
            closed(start, j);
            i = j;
            continue;
        }
        if (b1 == '[' && at(i + 2) == '<') {
            // An SGR mouse report: its numbers.
            std::size_t j = i + 3;
            for (; j < n && is_param(at(j)); ++j) r.masked[j] = '1';
            while (j < n && is_mid(at(j))) ++j;
            if (j < n && is_final(at(j))) ++j;
            closed(start, j);
            i = j;
            continue;
        }
        ++i;
    }
    return r;
}

constexpr const char* charsets[] = {"UTF-8", "UTF-8", "ISO-8859-1", "EUC-JP", "IBM437"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view d(reinterpret_cast<const char*>(data), size);
    Random rnd{fnv1a(d)};
    const char* charset = charsets[rnd.below(std::size(charsets))];

    // Reads split anywhere, or a byte at a time, give what one read gives.
    const std::vector<TermInput> whole = decode(charset, d, {});
    std::vector<Read> bytes, splits;
    for (std::size_t i = 1; i < size; ++i) bytes.push_back({i, false});
    for (std::size_t i = 1 + rnd.below(16); i < size; i += 1 + rnd.below(rnd.below(4) ? 8 : 200))
        splits.push_back({i, false});
    require(same(decode(charset, d, bytes), whole));
    require(same(decode(charset, d, splits), whole));

    // With the insides of strings and reports replaced, the same reads and
    // timeouts (where a timeout would not end one early) give the same input.
    const Insides ins = find_insides(d);
    for (Read& r : splits) r.timeout = !ins.no_timeout[r.end] && rnd.below(4) == 0;
    require(same(decode(charset, ins.masked, splits), decode(charset, d, splits)));
    return 0;
}
