/*
 * Reads and writes the gallery record as text: a fixed header line, a "made by" line, then one
 * line per folder, file, pack and piece, with fields split by single spaces, "-" for an empty
 * field, and free text hex-encoded. readrecord refuses the whole text on any line it does not
 * accept, so a record is taken entirely or not at all. writerecord puts folders before packs and
 * each pack's pieces right after it, the order that readpack and readpiece depend on.
 */
#include "murvex/gallery/record.h"

#include <vector>

namespace murvex {

namespace {

// readrecord rejects text that does not begin with this line, newline included.
constexpr std::string_view header = "murvex gallery record 1\n";

// A single name as the gallery makes them: 1 to 255 bytes of lowercase letters, digits, '-', '_'
// and at most one '.', which may not come first. So "a.png" passes, while ".x", "..", "a.b.c" and
// "A" fail.
bool plainname(std::string_view n) {
    if (n.empty() || n.size() > 255 || n[0] == '.') return false;
    std::size_t dots = 0;
    for (const char c : n) {
        if (c == '.')
            ++dots;
        else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    }
    return dots <= 1;
}

// Each '/'-separated name must be plain. An empty name, from a leading, trailing or doubled slash,
// fails, so "a//b" and "/a" are refused.
bool plainpath(std::string_view p) {
    for (std::size_t from = 0;;) {
        const std::size_t slash = p.find('/', from);
        if (!plainname(p.substr(from, slash == std::string_view::npos ? slash : slash - from)))
            return false;
        if (slash == std::string_view::npos) return true;
        from = slash + 1;
    }
}

// Uppercase hex digits are refused, so only the lowercase form written out is accepted.
bool hexdigest(std::string_view d) {
    return d.size() == 64 && d.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A pack's text, hex-encoded so that no byte of it is a space or line end;
// "-" for none.
std::string hex(std::string_view s) {
    // "-" cannot be mistaken for encoded text, which is always an even count of hex digits. For
    // example, "Ab" becomes "4162", high nibble first.
    if (s.empty()) return "-";
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : s) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// The inverse of hex. Apart from "-", only a nonzero even count of lowercase hex digits, at most
// twice recordtextmost, is accepted, so decoded text never exceeds recordtextmost bytes.
bool unhex(std::string_view h, std::string& out) {
    out.clear();
    if (h == "-") return true;
    if (h.empty() || h.size() % 2 || h.size() > 2 * recordtextmost ||
        h.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return false;
    const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t i = 0; i < h.size(); i += 2)
        out += static_cast<char>(value(h[i]) << 4 | value(h[i + 1]));
    return true;
}

// A file of the pack's folder `dir`, or "-" for none.
bool packfile(std::string_view f, const std::string& dir, std::string& out) {
    out.clear();
    if (f == "-") return true;
    // The prefix is the folder plus '/'. With dir "abc", "abc/cover.png" passes, while "abcd/x"
    // and "abc" itself fail.
    if (!plainpath(f) || !f.starts_with(dir + "/")) return false;
    out = f;
    return true;
}

// Splits at every single space. Two spaces in a row, or a trailing space, give an empty word,
// which every field check then refuses.
std::vector<std::string_view> words(std::string_view l) {
    std::vector<std::string_view> w;
    for (std::size_t from = 0;;) {
        const std::size_t space = l.find(' ', from);
        w.push_back(l.substr(from, space == std::string_view::npos ? space : space - from));
        if (space == std::string_view::npos) break;
        from = space + 1;
    }
    return w;
}

// Accepts "-" for no day, or exactly eight digits; the digits are not checked as a calendar day.
bool dayword(std::string_view w, std::string& day) {
    if (w != "-" && (w.size() != 8 || w.find_first_not_of("0123456789") != std::string_view::npos))
        return false;
    day = w == "-" ? "" : std::string(w);
    return true;
}

// "pack DIR PICTURES DAY COVER ARCHIVE NAME GROUP SOURCE", each "-" where
// empty; an older version's line has no SOURCE.
bool readpack(std::string_view l, Record& r, std::set<std::string>& sources) {
    // Eight words is an older version's line without SOURCE. The folder must hold no dot and must
    // already appear on a folder line, so pack lines must follow folder lines.
    const std::vector<std::string_view> w = words(l);
    if ((w.size() != 8 && w.size() != 9) || w[0] != "pack" || !plainname(w[1]) ||
        w[1].find('.') != std::string_view::npos || !r.folders.count(std::string(w[1])))
        return false;
    const std::string dir(w[1]);
    RecordPack p;
    // At most seven digits, so stoul cannot overflow or throw; the largest count read is
    // 9,999,999.
    if (w[2].empty() || w[2].size() > 7 ||
        w[2].find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    p.pictures = std::stoul(std::string(w[2]));
    if (!dayword(w[3], p.day)) return false;
    // The name must be non-empty, while cover, archive and group may be "-". A second line for the
    // same folder is refused.
    if (!packfile(w[4], dir, p.cover) || !packfile(w[5], dir, p.archive) || !unhex(w[6], p.name) ||
        !unhex(w[7], p.group) || p.name.empty() || r.packs.count(dir))
        return false;
    // The set shared across the whole record refuses a second pack with the same source digest.
    if (w.size() == 9 && w[8] != "-") {
        if (!hexdigest(w[8]) || !sources.insert(std::string(w[8])).second) return false;
        p.source = w[8];
    }
    r.packs[dir] = std::move(p);
    return true;
}

// "piece DIR FILE SHOWN NAME TITLE AUTHOR GROUP DAY", after DIR's pack line.
bool readpiece(std::string_view l, Record& r) {
    const std::vector<std::string_view> w = words(l);
    // A piece needs its pack's line earlier in the text and a file name without a dot.
    if (w.size() != 9) return false;
    const auto pack = r.packs.find(std::string(w[1]));
    if (pack == r.packs.end() || !plainname(w[2]) || w[2].find('.') != std::string_view::npos)
        return false;
    RecordPiece p;
    p.file = w[2];
    // A shown of "-" is refused because it leaves shown empty, and so is an empty name; title,
    // author and group may be "-".
    if (!packfile(w[3], pack->first, p.shown) || p.shown.empty() || !unhex(w[4], p.name) ||
        p.name.empty() || !unhex(w[5], p.title) || !unhex(w[6], p.author) ||
        !unhex(w[7], p.group) || !dayword(w[8], p.day))
        return false;
    // Pieces keep the order of their lines.
    pack->second.pieces.push_back(std::move(p));
    return true;
}

}  // namespace

std::optional<Record> readrecord(std::string_view text) {
    if (!text.starts_with(header)) return std::nullopt;
    text.remove_prefix(header.size());
    std::vector<std::string_view> lines;
    // Every line, the last included, must end in '\n'; text cut off mid-line is not a record.
    for (std::size_t end; !text.empty(); text.remove_prefix(end + 1)) {
        end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        lines.push_back(text.substr(0, end));
    }
    // madeby is the rest of the first line, taken unchecked.
    if (lines.empty() || !lines[0].starts_with("made by ")) return std::nullopt;
    Record r;
    std::set<std::string> sources;
    r.madeby = lines[0].substr(8);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        // A "folder " line whose path is not plain falls through to the file test below, fails it,
        // and rejects the record.
        if (l.starts_with("folder ") && plainpath(l.substr(7))) {
            r.folders.emplace(l.substr(7));
            continue;
        }
        if (l.starts_with("pack ")) {
            if (!readpack(l, r, sources)) return std::nullopt;
            continue;
        }
        if (l.starts_with("piece ")) {
            if (!readpiece(l, r)) return std::nullopt;
            continue;
        }
        // Any other line fails here too. The digest follows the last space; space < 5 means the
        // only space is the one after "file", leaving no path. For example, "file a/b.png -" gives
        // path "a/b.png" and an empty digest, meaning not yet known.
        const std::size_t space = l.rfind(' ');
        if (!l.starts_with("file ") || space < 5) return std::nullopt;
        const std::string_view path = l.substr(5, space - 5), digest = l.substr(space + 1);
        if (!plainpath(path) || !(digest == "-" || hexdigest(digest))) return std::nullopt;
        // A repeated file line overwrites the earlier line's digest.
        r.files[std::string(path)] = digest == "-" ? "" : std::string(digest);
    }
    return r;
}

std::string writerecord(const Record& r) {
    // Folders and files come out sorted, from the set and the map; packs come out in folder order,
    // each followed by its pieces in stored order.
    std::string out(header);
    out += "made by " + r.madeby + "\n";
    for (const std::string& f : r.folders) out += "folder " + f + "\n";
    for (const auto& [path, digest] : r.files)
        out += "file " + path + " " + (digest.empty() ? "-" : digest) + "\n";
    // After the folders, which a pack's line must name.
    for (const auto& [dir, p] : r.packs) {
        // Empty values are written as "-", which readrecord turns back into empty. Source is
        // always written, so each pack line has nine words.
        out += "pack " + dir + " " + std::to_string(p.pictures) + " " +
               (p.day.empty() ? "-" : p.day) + " " + (p.cover.empty() ? "-" : p.cover) + " " +
               (p.archive.empty() ? "-" : p.archive) + " " + hex(p.name) + " " + hex(p.group) +
               " " + (p.source.empty() ? "-" : p.source) + "\n";
        for (const RecordPiece& c : p.pieces)
            out += "piece " + dir + " " + c.file + " " + c.shown + " " + hex(c.name) + " " +
                   hex(c.title) + " " + hex(c.author) + " " + hex(c.group) + " " +
                   (c.day.empty() ? "-" : c.day) + "\n";
    }
    return out;
}

}  // namespace murvex
