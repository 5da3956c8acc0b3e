#include "murvex/gallery/filetype.h"

namespace murvex {

namespace {

// The scene's own formats: no server maps them to a type of its own, so a
// server sends them as bytes or with a type sniffed from their start.
constexpr std::string_view sceneformats[] = {"ans", "asc", "vrk", "bin", "xb",  "adf",
                                             "idf", "tnd", "pcb", "avt", "diz", "nfo"};

// The text formats drawn: the scene's own, and plain text in code page 437.
constexpr std::string_view drawnformats[] = {"ans", "asc", "vrk", "bin", "xb",  "adf", "idf",
                                             "tnd", "pcb", "avt", "diz", "nfo", "ice", "txt"};

// Archives a browser downloads, each by its signature.
struct Packed {
    std::string_view ext, signature;
};
constexpr Packed archives[] = {{"zip", "PK\x03\x04"},
                               {"zip", "PK\x05\x06"},
                               {"7z", "7z\xbc\xaf\x27\x1c"},
                               {"rar", "Rar!\x1a\x07"}};

// Plain images, each by the signature its bytes must open with.
struct Image {
    std::string_view ext, signature;
};
constexpr Image images[] = {
    {"png", "\x89PNG\r\n\x1a\n"}, {"gif", "GIF87a"},       {"gif", "GIF89a"},
    {"jpg", "\xff\xd8\xff"},      {"jpe", "\xff\xd8\xff"},
};

// Whether a browser or server that guesses a type from the first bytes could
// take them for markup (HTML, XML, SVG): after white space and a UTF-8 byte
// order mark, a '<' and then a letter, '!', '?' or '/'. Wider than any
// sniffer's own list, so that no tag it knows slips through.
bool looksmarkup(std::string_view head) {
    if (head.starts_with("\xef\xbb\xbf")) head.remove_prefix(3);
    std::size_t at = 0;
    while (at < head.size() &&
           std::string_view(" \t\n\r\f").find(head[at]) != std::string_view::npos)
        ++at;
    if (at + 1 >= head.size() || head[at] != '<') return false;
    const char next = head[at + 1];
    const char folded = static_cast<char>(next | 0x20);
    return (folded >= 'a' && folded <= 'z') || next == '!' || next == '?' || next == '/';
}

std::string lowercase(std::string_view s) {
    std::string out;
    for (const char c : s) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

bool sceneformat(std::string_view ext) {
    for (const std::string_view f : sceneformats)
        if (ext == f) return true;
    return false;
}

}  // namespace

std::string publishedext(std::string_view ext, std::string_view head) {
    const std::string lower = lowercase(ext);
    if (looksmarkup(head)) return "bin";
    if (sceneformat(lower)) return lower;
    for (const Image& i : images)
        if (lower == i.ext && head.starts_with(i.signature)) return lower;
    return "bin";
}

bool drawnext(std::string_view ext) {
    const std::string lower = lowercase(ext);
    for (const std::string_view f : drawnformats)
        if (lower == f) return true;
    return false;
}

bool imageext(std::string_view published) {
    for (const Image& i : images)
        if (published == i.ext) return true;
    return false;
}

std::string archiveext(std::string_view head) {
    for (const Packed& a : archives)
        if (head.starts_with(a.signature)) return std::string(a.ext);
    return "bin";
}

std::vector<std::string> possibleexts(std::string_view ext) {
    const std::string lower = lowercase(ext);
    bool image = false;
    for (const Image& i : images) image = image || lower == i.ext;
    if (lower != "bin" && (sceneformat(lower) || image)) return {lower, "bin"};
    return {"bin"};
}

}  // namespace murvex
