// Plain bytes and typed characters: control bytes and ASCII as they are, and
// beyond ASCII a character in the terminal's character set, turned into its
// code page 437 byte.
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

#include "console/pc/cp437.h"
#include "console/terminal/keys_parse.h"

namespace con::keys {

namespace {

// The typed key of a character, if code page 437 has it.
std::optional<TermInput> glyph_key(char32_t u) {
    if (auto b = cp437_from_unicode(u); b && *b >= 32) return key_input(*b);
    return std::nullopt;
}

// One UTF-8 character: wait for the whole of it.
Parsed utf8_char(std::string_view h, bool final) {
    const auto b0 = byte(h[0]);
    const std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (len == 0 || b0 >= 0xF8) return took(1);  // a stray continuation byte
    for (std::size_t k = 1; k < len; ++k) {
        if (k >= h.size()) return final ? took(h.size()) : wait_for_more();
        if ((byte(h[k]) & 0xC0) != 0x80) return took(k);
    }
    std::size_t i = 0;
    return took(len, glyph_key(utf8_next(h.data(), len, i)));
}

// The name's letters and digits in upper case: "ibm-437" and "IBM437" alike.
std::string bare_name(std::string_view name) {
    std::string s;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The most bytes of one character in any character set glibc converts.
constexpr std::size_t longest_char = 8;

}  // namespace

// Another character set, through glibc's iconv: one character at a time into
// UTF-32, then code page 437.
struct TypedCharset::Converter {
    explicit Converter(iconv_t c) : cd(c) {}
    ~Converter() { iconv_close(cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t cd;

    Parsed parse(std::string_view h, bool final) const {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // from the initial shift state
        char* in = const_cast<char*>(h.data());         // iconv's signature; it only reads
        std::size_t in_left = std::min(h.size(), longest_char);
        unsigned char u[4];
        char* out = reinterpret_cast<char*>(u);
        std::size_t out_left = sizeof u;  // room for one character: iconv stops after it
        const std::size_t r = iconv(cd, &in, &in_left, &out, &out_left);
        const auto used = static_cast<std::size_t>(in - h.data());
        if (out_left == 0) {
            return took(used, glyph_key(static_cast<char32_t>(u[0]) | char32_t{u[1]} << 8 |
                                        char32_t{u[2]} << 16 | char32_t{u[3]} << 24));
        }
        if (r == static_cast<std::size_t>(-1) && errno == EINVAL && h.size() < longest_char)
            return final ? took(h.size()) : wait_for_more();  // the rest is still to come
        return took(std::max<std::size_t>(used, 1));          // no character there: drop a byte
    }
};

TypedCharset::TypedCharset(std::string_view name) {
    const std::string bare = bare_name(name);
    if (bare.empty() || bare == "UTF8") return;
    if (bare == "IBM437" || bare == "CP437" || bare == "437" || bare == "CSPC8CODEPAGE437") {
        kind_ = Kind::cp437;
        return;
    }
    const iconv_t cd = iconv_open("UTF-32LE", std::string(name).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        kind_ = Kind::unknown;
        return;
    }
    converter_ = std::make_unique<Converter>(cd);
    kind_ = Kind::converted;
}

TypedCharset::~TypedCharset() = default;

Parsed TypedCharset::parse(std::string_view h, bool final) const {
    const auto b0 = byte(h[0]);
    if (b0 < 0x20 || b0 == 0x7F) return took(1, control_key(b0));
    if (b0 < 0x80) return took(1, key_input(b0));
    switch (kind_) {
    case Kind::utf8:
        return utf8_char(h, final);
    case Kind::cp437:
        return took(1, key_input(b0));
    case Kind::converted:
        return converter_->parse(h, final);
    case Kind::unknown:
        break;
    }
    return took(1);
}

}  // namespace con::keys
