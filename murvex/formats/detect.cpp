/*
 * Detect tries, in order, another file's signature, a .vrk name, a sound record's types, the XBin,
 * TundraDraw and iCEDraw signatures, then the name's ending, and returns the first that answers,
 * or a default Detected, ANSI with nothing else said, when none does. The endings table also feeds
 * formatendings, so the two lists agree.
 */
#include "murvex/formats/detect.h"

#include <strings.h>

#include <cstring>
#include <iterator>

#include "murvex/sauce/saucetypes.h"

namespace murvex {

namespace {

bool starts(std::string_view s, std::string_view with) { return s.substr(0, with.size()) == with; }

// Case-blind, and the name must be longer than the ending: a name of just ".bin" matches nothing.
bool endswith(std::string_view name, const char* ending) {
    const std::size_t n = std::strlen(ending);
    return name.size() > n && strncasecmp(name.data() + name.size() - n, ending, n) == 0;
}

struct Ending {
    const char* ending;
    Format format;
};
constexpr Ending endings[] = {{".bin", Format::bin},    {".xb", Format::xbin},
                              {".adf", Format::adf},    {".idf", Format::idf},
                              {".tnd", Format::tundra}, {".pcb", Format::pcboard},
                              {".avt", Format::avatar}};

// A DOS program's header: "MZ", then sizes a program has (its last page's
// bytes under 512, a page at least, a header of two paragraphs or more),
// which text beginning "MZ" never gives.
bool dosprogram(std::string_view h) {
    // Either byte order of the signature is taken.
    if (h.size() < 28 || !(starts(h, "MZ") || starts(h, "ZM"))) return false;
    auto word = [&](std::size_t at) {
        return static_cast<uint8_t>(h[at]) | static_cast<unsigned>(static_cast<uint8_t>(h[at + 1]))
                                                 << 8;
    };
    // Text such as "MZab" gives word 2 as 0x6261, far over 511, so it fails the first test.
    return word(2) < 512 && word(4) > 0 && word(8) >= 2;
}

// RIPscrip's commands start "!|", after any line ends before the first.
bool ripscrip(std::string_view h) {
    // An empty head, or one of line ends alone, is no RIPscrip file.
    const std::size_t first = h.find_first_not_of("\r\n");
    return first != std::string_view::npos && starts(h.substr(first), "!|");
}

// What the signature at the start says the file is when it is no picture.
std::string othersignature(std::string_view h) {
    if (starts(h, "\x89PNG\r\n\x1a\n")) return "a PNG image";
    if (starts(h, "GIF87a") || starts(h, "GIF89a")) return "a GIF image";
    if (starts(h, "\xff\xd8\xff")) return "a JPEG image";
    if (ripscrip(h)) return "a RIPscrip file";
    if (starts(h,
               "\x7f"
               "ELF") ||
        dosprogram(h))
        return "a program";
    // A tag at offset 44, and at 1080 below, is looked for only when the head is long enough to
    // hold it; 1080 plus four is why detecthead is 1084.
    if (starts(h, "Extended Module: ") || starts(h, "IMPM") ||
        (h.size() >= 48 && h.substr(44, 4) == "SCRM"))
        return "a tracker module";
    if (h.size() >= 1084) {
        const std::string_view tag = h.substr(1080, 4);
        for (const char* t :
             {"M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN", "OCTA", "CD81"})
            if (tag == t) return "a tracker module";
    }
    return {};
}

// What a sound record's type says: a format, or what it is when no picture.
std::optional<Detected> fromrecord(const Sauce& s) {
    // May be null, as the messages below allow; a bitmap then reads "a bitmap image".
    const char* file = saucefiletype(s.datatype, s.filetype);
    switch (s.datatype) {
    case 1:
        switch (s.filetype) {
        case 3:
            return Detected{Format::ansi, "a RIPscrip file"};
        case 4:
            return Detected{Format::pcboard, {}};
        case 5:
            return Detected{Format::avatar, {}};
        case 8:
            return Detected{Format::tundra, {}};
        default:
            return Detected{Format::ansi, {}};
        }
    case 2:
        return Detected{Format::ansi, std::string("a ") + (file ? file : "bitmap") + " image"};
    case 3:
        return Detected{Format::ansi, "a vector drawing"};
    case 4:
        return Detected{Format::ansi, std::string("a ") + (file ? file : "sound") + " sound file"};
    case 5:
        return Detected{Format::bin, {}};
    case 6:
        return Detected{Format::xbin, {}};
    case 7:
        return Detected{Format::ansi, "an archive"};
    case 8:
        return Detected{Format::ansi, "a program"};
    }
    return std::nullopt;  // None: the file says what it is
}

}  // namespace

// Believed only when neither sauce_all nor sauce_type is set among the record's unused bits.
bool soundtype(const Sauce& s) { return !(s.unused & (sauce_all | sauce_type)); }

Detected detect(std::string_view head, const std::optional<Sauce>& record, std::string_view name) {
    // Signatures come before the record, so a PNG whose record claims ANSI is still reported as a
    // PNG image.
    if (std::string other = othersignature(head); !other.empty()) return {Format::ansi, other};
    // A default Detected: ANSI, with nothing else said.
    if (endswith(name, ".vrk")) return {};
    // Only a record soundtype believes is asked; a data type fromrecord does not know falls
    // through to the signatures and endings.
    if (record && soundtype(*record))
        if (std::optional<Detected> d = fromrecord(*record)) return *d;
    if (starts(head, "XBIN\x1a")) return {Format::xbin, {}};
    if (starts(head, std::string_view("\x18TUNDRA24", 9))) return {Format::tundra, {}};
    if (starts(head, std::string_view("\x04"
                                      "1.4",
                                      4)))
        return {Format::idf, {}};
    // The first ending in table order wins.
    for (const Ending& e : endings)
        if (endswith(name, e.ending)) return {e.format, {}};
    return {};
}

std::vector<std::string_view> formatendings() {
    std::vector<std::string_view> out;
    for (const Ending& e : endings) out.emplace_back(e.ending);
    return out;
}

}  // namespace murvex
