/*
 * Holds the one table of archive formats and the matching over it. Each row gives up to four
 * signatures, each of one or two byte marks at fixed places, or a pattern function for a format no
 * fixed mark identifies, plus its blank-separated endings and the reader that takes it. begins_as
 * tries the signatures and then the pattern, and extensions_of splits the endings. Callers walk
 * the table in order and stop at the first match, so a row's place decides which format wins when
 * two could match.
 */
#include "console/archive/formats/formattable.h"

namespace con {

namespace {

using namespace std::string_view_literals;

// LHA: the method ("-lh5-") two bytes in.
bool lha_look(std::string_view head) {
    return head.size() >= 7 && head[2] == '-' && head[3] == 'l' && head[6] == '-';
}

// ARC: a ^Z and a method number.
bool arc_look(std::string_view head) {
    // Method numbers 1 to 11 are accepted, so a ^Z followed by 0 or by 12 is not taken as ARC.
    return head.size() >= 2 && head[0] == 0x1A && head[1] >= 1 && head[1] <= 11;
}

// The second mark is left with no bytes, and holds() is true for such a mark whatever the head, so
// one mark decides the signature.
constexpr Signature at(std::size_t where, std::string_view bytes) { return {{where, bytes}, {}}; }
constexpr Signature at0(std::string_view bytes) { return at(0, bytes); }

using enum FormatReader;

// The refused formats list only signatures no text picture starts with (a
// NUL, a ^Z or a run of letters no art begins with), so a picture is never
// turned down as one; HA's two letters are one, so it has its ending alone.
constexpr ArchiveFormat formats[] = {
    {"a ZIP archive",
     {at0("PK\x03\x04"sv), at0("PK\x05\x06"sv), at0("PK\x07\x08"sv), at0("PK00"sv)},
     nullptr,
     "zip",
     library},
    {"a 7z archive", {at0("7z\xBC\xAF\x27\x1C"sv)}, nullptr, "7z", library},
    {"a RAR archive", {at0("Rar!\x1A\x07"sv)}, nullptr, "rar", rar_solid},
    {"a ZOO archive", {at(20, "\xDC\xA7\xC4\xFD"sv)}, nullptr, "zoo", zoo},
    {"an ARJ archive", {at0("\x60\xEA"sv)}, nullptr, "arj", arj},
    {"a gzip archive", {at0("\x1F\x8B"sv)}, nullptr, "gz tgz", library},
    {"a bzip2 archive", {at0("BZh"sv)}, nullptr, "bz2 tbz tbz2", library},
    {"an xz archive", {at0("\xFD\x37zXZ\x00"sv)}, nullptr, "xz txz", library},
    {"a zstd archive", {at0("\x28\xB5\x2F\xFD"sv)}, nullptr, "zst tzst", library},
    {"an LZ4 archive", {at0("\x04\x22\x4D\x18"sv)}, nullptr, "lz4", library},
    {"an lzip archive", {at0("LZIP"sv)}, nullptr, "lz tlz", library},
    {"a compress (.Z) archive", {at0("\x1F\x9D"sv)}, nullptr, "z taz", library},
    {"an LZMA archive", {at0("\x5D\x00\x00"sv)}, nullptr, "lzma", library},
    {"a tar archive", {at(257, "ustar"sv)}, nullptr, "tar", library},
    {"a CAB archive", {at0("MSCF"sv)}, nullptr, "cab", library},
    {"an ar archive", {at0("!<arch>\n"sv)}, nullptr, "ar", library},
    {"a cpio archive",
     {at0("07070"sv), at0("\xC7\x71"sv), at0("\x71\xC7"sv)},
     nullptr,
     "cpio",
     library},
    {"a XAR archive", {at0("xar!"sv)}, nullptr, "xar", library},
    {"a WARC archive", {at0("WARC/"sv)}, nullptr, "warc", library},
    {"an ISO 9660 image", {at(32769, "CD001"sv)}, nullptr, "iso", library},
    {"an LHA archive", {}, lha_look, "lzh lha", lha_lh1},
    {"an ARC archive", {}, arc_look, "arc", arc},
    // ACE: the main header's type 0, and the name after the flags.
    {"an ACE archive", {{{{4, "\0"sv}, {7, "**ACE**"sv}}}}, nullptr, "ace", refused},
    {"a UC2 archive", {at0("UC2\x1a"sv)}, nullptr, "uc2", refused},
    {"an SQZ archive", {at0("HLSQZ"sv)}, nullptr, "sqz", refused},
    {"a HYP archive", {at0("\x1aHP%"sv), at0("\x1aST%"sv)}, nullptr, "hyp", refused},
    {"a LIMIT archive", {at0("LM\x1a"sv)}, nullptr, "lim", refused},
    {"a StuffIt archive",
     {{{{0, "SIT!"sv}, {10, "rLau"sv}}, at0("StuffIt (c)1997-"sv)}},
     nullptr,
     "sit",
     refused},
    {"a ZPAQ archive", {at0("7kSt"sv)}, nullptr, "zpaq", refused},
    {"an HA archive", {}, nullptr, "ha", refused},
};

// The bounds test comes first, so substr never starts past the head's end. A head too short for
// the mark simply fails the match.
bool holds(std::string_view head, const Mark& m) {
    return m.at + m.bytes.size() <= head.size() && head.substr(m.at, m.bytes.size()) == m.bytes;
}

}  // namespace

std::span<const ArchiveFormat> archive_formats() { return formats; }

bool begins_as(const ArchiveFormat& f, std::string_view head) {
    for (const Signature& s : f.signatures)
        if (!s.first.bytes.empty() && holds(head, s.first) && holds(head, s.second)) return true;
    // With no pattern, the format matches only through its signatures.
    return f.pattern && f.pattern(head);
}

std::vector<std::string_view> extensions_of(const ArchiveFormat& f) {
    std::vector<std::string_view> out;
    // For "bz2 tbz tbz2": at 0 the space at 3 gives "bz2", at 4 the space at 7 gives "tbz", and at
    // 8 no space is found, giving "tbz2". Then at becomes 13 and the loop ends. Empty endings give
    // an empty vector.
    for (std::size_t at = 0; at < f.extensions.size();) {
        std::size_t end = f.extensions.find(' ', at);
        if (end == std::string_view::npos) end = f.extensions.size();
        out.push_back(f.extensions.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

}  // namespace con
