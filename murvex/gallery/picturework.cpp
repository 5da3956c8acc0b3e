#include "murvex/gallery/picturework.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/converted.h"
#include "murvex/convert/fromsauce.h"
#include "murvex/convert/picture.h"
#include "murvex/convert/saucefields.h"
#include "murvex/formats/readfile.h"
#include "murvex/gallery/filetype.h"
#include "murvex/gallery/names.h"
#include "murvex/gallery/piecetext.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

namespace {

// An answer's fields, each as its length, a colon and its bytes; a failure
// is "!" and why.
void field(std::string& out, const std::string& s) { out += std::to_string(s.size()) + ":" + s; }

bool unfield(const std::string& in, std::size_t& at, std::string& s) {
    const std::size_t colon = in.find(':', at);
    if (colon == std::string::npos || colon == at || colon - at > 9 ||
        in.substr(at, colon - at).find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::size_t n = std::stoul(in.substr(at, colon - at));
    if (n > in.size() - colon - 1) return false;
    s = in.substr(colon + 1, n);
    at = colon + 1 + n;
    return true;
}

std::string credittext(const std::string& stored) { return con::cp437text(stored); }

// A file that is no text picture is never read as one: its page shows a
// line saying what it is, and its bytes are published as any file's.
void namecard(const std::string& what, Converted& c) {
    const std::string line = " " + nottextpicture(what);
    c.rows = 1;
    c.look = con::TextLook{};
    c.cells.assign(2 * c.look.columns, 0);
    for (std::size_t i = 0; i < line.size() && i < c.look.columns; ++i) {
        c.cells[2 * i] = static_cast<uint8_t>(line[i]);
        c.cells[2 * i + 1] = 7;
    }
}

// The digest the record gives `rel`, or "" for none.
std::string recorded(const Record& r, const std::string& rel) {
    const auto it = r.files.find(rel);
    return it == r.files.end() ? std::string() : it->second;
}

bool hexdigest(const std::string& d) {
    return d.size() == 64 && d.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The font a picture is drawn in, in words.
std::string fontwords(const con::TextLook& look) {
    std::string font = look.font == con::TextFont::vga50 ? "IBM VGA50, 8x8"
                       : look.font == con::TextFont::ega ? "IBM EGA, 8x14"
                                                         : "IBM VGA, 8x16";
    for (const con::FaceName& n : con::amiga_faces)
        if (n.face == look.face) font = std::string("Amiga ") + n.name + ", 8x16";
    // The code page or design, as --info names it, where it is not 437's.
    const std::string label = fontlabel(look);
    const std::size_t comma = label.find(", ");
    return font + (comma == std::string::npos ? "" : label.substr(comma)) + ", " +
           std::to_string(look.spacing) + "-dot cells" + (look.ice ? ", iCE colours" : "");
}

std::string kindname(PieceKind k) {
    return k == PieceKind::drawn ? "d" : k == PieceKind::image ? "i" : "o";
}

// The worker's answer as one table that the worker writes and the program
// reads back in the same order: the piece's kind, what its page says, its
// size in cells, the extension its copy is published under, the digests of
// its copy, full picture and thumbnail, its text, then how many of its record's
// fields follow as label and value.
struct Answer {
    std::string kind, rows, columns, count;
    PictureDone done;

    std::array<std::string*, 16> table() {
        GalleryPicture& p = done.picture;
        return {&kind, &p.title, &p.author, &p.group,   &p.date,    &p.day,      &p.format, &p.font,
                &rows, &columns, &p.ext,    &done.copy, &done.full, &done.thumb, &p.text,   &count};
    }
};

// A whole number of at most `digits` digits.
bool number(const std::string& s, std::size_t digits, uint32_t& n) {
    if (s.empty() || s.size() > digits || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    n = static_cast<uint32_t>(std::stoul(s));
    return true;
}

}  // namespace

std::string putown(const std::string& rel, const std::string& bytes) {
    if (con::outfiledigest(rel).empty()) con::removeoutfile(rel);
    return con::putoutfile(rel, bytes);
}

std::string bandpath(const std::string& file, uint32_t n) {
    return "bands/" + file + "-" + std::to_string(n) + ".png";
}

namespace {

// The band's PNG: the rows of the drawn picture from (n-1) x bandrows on,
// drawn as the whole picture is; kept while the picture's bytes and the
// band's file are what the record says.
std::string makeband(const PictureJob& j, const std::string& bytes, const std::string& copy) {
    const std::string rel = j.pack + "/" + bandpath(j.file, j.band);
    const std::string before = recorded(*j.record, rel);
    if (!before.empty() && recorded(*j.record, copy) == con::sha256(bytes) &&
        con::outfiledigest(rel) == before)
        return before;
    Converted pic;
    ConvertOptions o = *j.options;
    std::string note, why;
    if (readconverted(j.dosname, o, pic, why, note) != 0) return "!" + why;
    const uint32_t from = (j.band - 1) * bandrows;
    if (pic.rows <= from || pic.cells.size() % pic.rows) return "!the picture has no such band";
    const std::size_t stride = pic.cells.size() / pic.rows;
    const uint32_t rows = std::min(bandrows, pic.rows - from);
    std::string png;
    if (std::string w = con::textpng(png, pic.cells.data() + from * stride, rows, 1, pic.look);
        !w.empty())
        return "!" + w;
    if (std::string w = putown(rel, png); !w.empty()) return "!" + w;
    return con::sha256(png);
}

}  // namespace

std::string makepicture(const PictureJob& j) {
    const auto fail = [](const std::string& why) { return "!" + why; };
    // The pack shows the job's folder first: its DOS names are that folder's.
    if (std::string why = con::enterfolder(j.folder); !why.empty()) return fail(why);
    // Read once: the copy, its digest, the record and the drawing all come
    // from these bytes.
    PictureFile file;
    if (!readpicture(j.dosname.c_str(), file)) return fail(con::filefault());
    const std::string& bytes = file.bytes;
    const std::string ext = publishedext(j.ext, std::string_view(bytes).substr(0, headlength));
    if (j.band) return makeband(j, bytes, j.pack + "/" + filepath(j.file, ext));
    GalleryPicture p;
    p.kind = imageext(ext)     ? PieceKind::image
             : drawnext(j.ext) ? PieceKind::drawn
                               : PieceKind::other;
    const bool drawn = p.kind == PieceKind::drawn;
    Converted pic;
    ConvertOptions o = *j.options;
    if (drawn) {
        const std::optional<Sauce>& sauce = file.record;
        std::string note, why;
        if (readconverted(file, o, pic, why, note) != 0) {
            if (pic.other.empty()) return fail(why);
            namecard(pic.other, pic);
        }
        const con::PngSize size = con::textpngsize(pic.rows, 1, pic.look);
        if (const std::string over = imagerefusal(size.width, size.height); !over.empty())
            return fail("its PNG image would be " + over + ", as --export draws");
        p.rows = pic.rows;
        p.columns = pic.look.columns;
        if (pic.other.empty())
            p.text = piecetext(pic.cells, pic.rows, pic.look.columns, pic.look.face);
        // A font the record names and murvex lacks is said beside the one drawn.
        p.font = fontwords(pic.look) + (note.empty() ? "" : "; " + note);
        p.format = pic.other.empty() ? formatname(pic.format) : pic.other;
        if (sauce) {
            p.title = credittext(sauce->title);
            p.author = credittext(sauce->author);
            p.group = credittext(sauce->group);
            p.date = saucedate(*sauce);
            if (!(sauce->unused & sauce_date) && sauce->date.size() == 8 &&
                sauce->date.find_first_not_of("0123456789") == std::string::npos)
                p.day = sauce->date;
            p.format += ", " + saucetype(*sauce);
            p.sauce = saucefields(*sauce);
        }
    }
    const std::string full = j.pack + "/" + fullpath(j.file),
                      thumb = j.pack + "/" + thumbpath(j.file),
                      copy = j.pack + "/" + filepath(j.file, ext);
    const std::string* names[3] = {&copy, &full, &thumb};
    std::string digests[3] = {con::sha256(bytes), recorded(*j.record, full),
                              recorded(*j.record, thumb)};
    const int files = drawn ? 3 : 1;
    // Kept only when the copy was made of these very bytes and every file
    // still holds what was written.
    bool kept = recorded(*j.record, copy) == digests[0];
    for (int i = 0; i < files && kept; ++i)
        kept = !digests[i].empty() && con::outfiledigest(*names[i]) == digests[i];
    if (!kept) {
        std::string png, small;
        if (drawn) {
            if (std::string why = con::textpng(png, pic.cells.data(), pic.rows, 1, pic.look);
                !why.empty())
                return fail(why);
            if (std::string why = con::textthumbnail(small, pic.cells.data(), pic.rows, pic.look);
                !why.empty())
                return fail(why);
        }
        const std::string* made[3] = {&bytes, &png, &small};
        for (int i = 0; i < files; ++i) {
            if (std::string why = putown(*names[i], *made[i]); !why.empty())
                return fail(con::printablename(*names[i]) + ": " + why);
            digests[i] = con::sha256(*made[i]);
        }
    }
    if (!drawn) digests[1].clear(), digests[2].clear();
    Answer a;
    a.kind = kindname(p.kind);
    a.rows = std::to_string(p.rows);
    a.columns = std::to_string(p.columns);
    a.count = std::to_string(p.sauce.size());
    p.ext = ext;
    a.done = {std::move(p), digests[1], digests[2], digests[0]};
    std::string out;
    for (const std::string* s : a.table()) field(out, *s);
    for (const auto& [label, value] : a.done.picture.sauce) field(out, label), field(out, value);
    return out;
}

std::string readanswer(const std::string& answer, const PictureJob& j, PictureDone& done) {
    if (!answer.empty() && answer[0] == '!') return answer.substr(1);
    constexpr const char* nonsense = "the conversion answered nonsense";
    Answer a;
    std::size_t at = 0;
    for (std::string* s : a.table())
        if (!unfield(answer, at, *s)) return nonsense;
    done = std::move(a.done);
    GalleryPicture& p = done.picture;
    const std::string& kind = a.kind;
    uint32_t nfields = 0;
    // A picture may have 2 million rows of one column, or 65,535 columns.
    if (!number(a.rows, 7, p.rows) || !number(a.columns, 5, p.columns) ||
        !number(a.count, 3, nfields))
        return nonsense;
    for (uint32_t i = 0; i < nfields; ++i) {
        std::string label, value;
        if (!unfield(answer, at, label) || !unfield(answer, at, value)) return nonsense;
        p.sauce.emplace_back(std::move(label), std::move(value));
    }
    p.kind = kind == "d" ? PieceKind::drawn : kind == "i" ? PieceKind::image : PieceKind::other;
    const bool drawn = p.kind == PieceKind::drawn;
    bool sound = at == answer.size() && (kind == "d" || kind == "i" || kind == "o") &&
                 hexdigest(done.copy) && (p.day.empty() || p.day.size() == 8) &&
                 p.day.find_first_not_of("0123456789") == std::string::npos;
    for (const std::string* d : {&done.full, &done.thumb})
        sound = sound && (drawn ? hexdigest(*d) : d->empty());
    sound = sound && (drawn || p.text.empty());
    bool possible = false;
    for (const std::string& e : possibleexts(j.ext)) possible = possible || e == p.ext;
    // An image is one only under an image's extension.
    if (!sound || !possible || (p.kind == PieceKind::image) != imageext(p.ext)) return nonsense;
    p.file = j.file;
    p.dosname = (j.folder.empty() ? "" : nametext(j.folder) + "/") + con::cp437text(j.dosname);
    return {};
}

}  // namespace murvex
