// A piece's own page: the picture whole at its size, its text under a
// switch, what it is, every field of its SAUCE record that holds something,
// and the ways on: its file, its pack, the pieces before and after it.
#include "murvex/gallery/names.h"
#include "murvex/gallery/page.h"
#include "murvex/gallery/pagehtml.h"
#include "murvex/gallery/piecetext.h"
#include "murvex/gallery/schema.h"

namespace murvex {

namespace {

// The widest screen shown the picture at half its pixels: a phone's or a
// small tablet's, narrower than an 80-column picture of 9-pixel cells.
constexpr const char* narrow = "760px";

// An empty field is left out: it says nothing, and an empty value would
// have only its label to show.
void row(std::string& out, const std::string& label, const std::string& value) {
    if (value.empty()) return;
    out += "<dt>" + htmltext(label) + "</dt><dd>" + htmltext(value) + "</dd>\n";
}

// The shown piece `step` places from `at`, or nothing at the pack's end.
const GalleryPicture* beside(const std::vector<GalleryPicture>& pictures, std::size_t at,
                             int step) {
    for (long i = static_cast<long>(at) + step; i >= 0 && i < static_cast<long>(pictures.size());
         i += step)
        if (pictures[static_cast<std::size_t>(i)].kind != PieceKind::other)
            return &pictures[static_cast<std::size_t>(i)];
    return nullptr;
}

// What the piece is, in words, from its record: "Title by Author of Group".
std::string credits(const GalleryPicture& p) {
    std::string out = p.title;
    if (!p.author.empty()) out += (out.empty() ? "by " : " by ") + p.author;
    if (!p.group.empty()) out += (out.empty() ? "" : " ") + std::string("of ") + p.group;
    return out;
}

// The words that stand for the picture where it cannot be seen (alt) and in
// a search engine's list: its credits and the first of its text's words.
std::string described(const GalleryPicture& p, std::size_t most) {
    std::string out = credits(p);
    const std::string words = firstwords(p.text, most);
    if (!words.empty()) out += (out.empty() ? "" : ": ") + words;
    return out.empty() ? p.name : out;
}

}  // namespace

std::string piecepage(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures,
                      std::size_t at) {
    const GalleryPicture& p = pictures[at];
    const std::string name = htmltext(p.name);
    const std::string image =
        p.kind == PieceKind::drawn ? fullpath(p.file) : filepath(p.file, p.ext);
    PageMeta meta;
    meta.title = p.name + " - " + packtitle(pack.name);
    meta.description = described(p, 160);
    meta.path = pack.dir + "/" + piecepath(p.file);
    meta.image = pack.dir + "/" + image;
    meta.author = p.author;
    meta.type = "article";
    meta.schema = pieceschema(p, packtitle(pack.name),
                              pack.site.url.empty() ? "../" + image : pack.site.url + meta.image);
    std::string out = pagehead(meta, pack.site);
    out += "<h1>" + name + "</h1>\n<nav><a href=\"../../index.html\">All packs</a> &middot; " +
           "<a href=\"../index.html\">" + htmltext(packtitle(pack.name)) + "</a>";
    if (const GalleryPicture* prev = beside(pictures, at, -1))
        out += " &middot; <a href=\"../" + piecepath(prev->file) + "\" rel=\"prev\">&larr; " +
               htmltext(prev->name) + "</a>";
    if (const GalleryPicture* next = beside(pictures, at, 1))
        out += " &middot; <a href=\"../" + piecepath(next->file) + "\" rel=\"next\">" +
               htmltext(next->name) + " &rarr;</a>";
    out += "</nav>\n";
    // On a narrow screen the picture is taken as drawn for twice the
    // pixels: half as wide, each of its pixels a whole number of the
    // phone's, where one at its size would need scrolling sideways.
    // A tall piece in its bands, one under another, as one picture.
    std::vector<std::string> shown = p.bands;
    if (shown.empty()) shown.push_back(image);
    out += "<div class=\"full\">";
    for (std::size_t b = 0; b < shown.size(); ++b)
        out += "<picture><source media=\"(max-width: " + std::string(narrow) + ")\" srcset=\"../" +
               shown[b] + " 2x\"><img src=\"../" + shown[b] + "\" alt=\"" +
               (b == 0 ? htmltext(described(p, 400)) : std::string()) + "\"></picture>";
    out += "</div>\n";
    // Its characters to read, copy and search, folded away under the
    // picture: a switch that needs no script.
    if (!p.text.empty()) {
        out += "<details><summary>Text</summary><pre>\n";
        for (std::size_t from = 0; from < p.text.size();) {
            const std::size_t end = p.text.find('\n', from);
            out += htmltext(p.text.substr(from, end - from)) + "\n";
            if (end == std::string::npos) break;
            from = end + 1;
        }
        out += "</pre></details>\n";
    }
    out += "<dl>\n";
    row(out, "File", p.name + (p.dosname != p.name ? " (" + p.dosname + ")" : ""));
    row(out, "Size", bytes(p.size));
    if (p.kind == PieceKind::drawn) {
        row(out, "Width", count(p.columns, "column", "columns"));
        row(out, "Height", count(p.rows, "row", "rows"));
        row(out, "Format", p.format);
        row(out, "Font", p.font);
    } else {
        row(out, "Format", "image, shown as it is");
    }
    out += wayrows(p.ways, "../../");
    if (p.fromdiz) row(out, "Credited by", "the pack's FILE_ID.DIZ");
    row(out, "Archived", p.entrydate);
    if (!p.alsoin.empty()) {
        out += "<dt>Also in</dt><dd>";
        for (std::size_t i = 0; i < p.alsoin.size(); ++i)
            out += (i ? ", " : "") + std::string("<a href=\"../../") + p.alsoin[i].second + "\">" +
                   htmltext(p.alsoin[i].first) + "</a>";
        out += "</dd>\n";
    }
    out += "</dl>\n<p><a href=\"../" + filepath(p.file, p.ext) + "\" download=\"" +
           htmltext(downloadname(p.name)) + "\">Download " + name + "</a></p>\n";
    if (!p.sauce.empty()) {
        out += "<h2>SAUCE</h2>\n<dl>\n";
        for (const auto& [label, value] : p.sauce) row(out, label, value);
        out += "</dl>\n";
    }
    return out + pagefoot();
}

}  // namespace murvex
