/*
 * Builds a pack's HTML page and the relative paths that a piece's files take inside the pack's
 * folder. packpage counts the pieces that are not of kind other, and makes the head with pagehead
 * from a PageMeta. It then writes a heading with a nav line, the ways in of every piece grouped by
 * wayrows, and a grid item for each drawn or image piece. A table of the other files and the
 * archive's provenance follow, and pagefoot closes the page. Piece links are relative to the
 * pack's folder, while the ways' links go one folder up.
 */
#include "murvex/gallery/page.h"

#include <algorithm>

#include "murvex/gallery/names.h"
#include "murvex/gallery/pagehtml.h"
#include "murvex/gallery/schema.h"

namespace murvex {

namespace {

// The rows a thumbnail shows: the first screen's.
constexpr uint32_t thumbrows = 25;

// Adds a dt/dd pair only when the value is non-empty. The value is escaped and the label is
// written as given.
void credit(std::string& out, const char* label, const std::string& value) {
    if (!value.empty())
        out += "<dt>" + std::string(label) + "</dt><dd>" + htmltext(value) + "</dd>";
}

// The endings an archive's name may carry, the longest first where one ends
// another.
constexpr std::string_view archiveendings[] = {
    ".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst", ".zip", ".7z",  ".rar", ".lzh", ".lha",
    ".arj",    ".arc",     ".zoo",    ".tgz",     ".tbz", ".txz", ".tar", ".gz",  ".xz"};

// Folds only ASCII capitals in the name, so each ending must be lower case; "VRK.ZIP" matches
// ".zip". The name must be longer than the ending, so a name that is only ".zip" is kept whole.
bool endsfolded(std::string_view s, std::string_view ending) {
    if (s.size() <= ending.size()) return false;
    s.remove_prefix(s.size() - ending.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((s[i] >= 'A' && s[i] <= 'Z' ? s[i] - 'A' + 'a' : s[i]) != ending[i]) return false;
    return true;
}

}  // namespace

std::string fullpath(const std::string& file) { return "full/" + file + ".png"; }
std::string thumbpath(const std::string& file) { return "thumbs/" + file + ".png"; }
std::string filepath(const std::string& file, const std::string& ext) {
    return "files/" + file + "." + ext;
}
std::string piecepath(const std::string& file) { return "piece/" + file + ".html"; }

// A drawn piece is shown by its thumbnail and an image by its own copy. Any other file has no
// picture, so it gets "".
std::string shownpath(const GalleryPicture& p) {
    switch (p.kind) {
    case PieceKind::drawn:
        return thumbpath(p.file);
    case PieceKind::image:
        return filepath(p.file, p.ext);
    case PieceKind::other:
        break;
    }
    return {};
}

// Writes one row per distinct heading, in the order first met, linking every way under that
// heading in order. For example, Artist a, Group g, Artist b gives "Artist: a, b" then "Group: g".
// Names are escaped and `up` is put before each page.
std::string wayrows(const std::vector<PieceWay>& ways, const std::string& up) {
    std::string out;
    std::vector<std::string> done;
    for (const PieceWay& w : ways) {
        if (std::find(done.begin(), done.end(), w.heading) != done.end()) continue;
        done.push_back(w.heading);
        std::string links;
        for (const PieceWay& same : ways)
            if (same.heading == w.heading)
                links += (links.empty() ? "" : ", ") + std::string("<a href=\"") + up + same.page +
                         "\">" + htmltext(same.name) + "</a>";
        out += "<dt>" + htmltext(w.heading) + "</dt><dd>" + links + "</dd>\n";
    }
    return out;
}

// The first ending in array order wins, so "a.tar.gz" becomes "a", not "a.tar", because ".tar.gz"
// is listed before ".gz".
std::string packtitle(const std::string& name) {
    for (const std::string_view e : archiveendings)
        if (endsfolded(name, e)) return name.substr(0, name.size() - e.size());
    return name;
}

std::string packpage(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures) {
    std::size_t shown = 0;
    // Drawn and image pieces count as shown; the other files go in the table further down.
    for (const GalleryPicture& p : pictures) shown += p.kind != PieceKind::other;
    PageMeta meta;
    meta.title = packtitle(pack.name);
    meta.description =
        count(shown, "picture", "pictures") + (pack.group.empty() ? "" : " of " + pack.group);
    meta.path = pack.dir + "/index.html";
    meta.image = pack.cover;
    // Without a site address the cover gets "../", the same prefix pagehead gives og:image for a
    // path like "DIR/index.html" with its one slash.
    meta.schema = packschema(pack, pack.cover.empty()      ? ""
                                   : pack.site.url.empty() ? "../" + pack.cover
                                                           : pack.site.url + pack.cover);
    std::string out = pagehead(meta, pack.site);
    out += "<h1>" + htmltext(packtitle(pack.name)) +
           "</h1>\n<nav><a href=\"../index.html\">All packs</a> &middot; " +
           count(shown, "picture", "pictures");
    if (!pack.archive.empty())
        out += " &middot; <a href=\"" + pack.archive + "\" download=\"" +
               htmltext(downloadname(pack.name)) + "\">" + htmltext(pack.name) + "</a>";
    out += "</nav>\n";
    if (!pack.nodownload.empty()) out += "<p>No download: " + htmltext(pack.nodownload) + ".</p>\n";
    // Every artist, group and year its pieces are listed under, each once.
    std::vector<PieceWay> ways;
    // Ways are kept once per page, in the order first met across all pieces, before wayrows groups
    // them by heading.
    for (const GalleryPicture& p : pictures)
        for (const PieceWay& w : p.ways)
            if (std::none_of(ways.begin(), ways.end(),
                             [&](const PieceWay& o) { return o.page == w.page; }))
                ways.push_back(w);
    // "../" because the pack's page sits one folder below the top.
    if (!ways.empty()) out += "<dl>\n" + wayrows(ways, "../") + "</dl>\n";
    out += "<ul class=\"grid\">\n";
    for (const GalleryPicture& p : pictures) {
        if (p.kind == PieceKind::other) continue;
        const std::string name = htmltext(p.name);
        // A thumbnail is the first screen at half size: a piece of one
        // screen at most has its full picture for a screen of twice the
        // pixels.
        const std::string twice =
            p.kind == PieceKind::drawn && p.rows <= thumbrows
                ? "\" srcset=\"" + shownpath(p) + " 1x, " + fullpath(p.file) + " 2x"
                : "";
        // `twice`, when set, starts with a quote that closes src, so its srcset lands inside the
        // same img tag.
        out += "<li><a href=\"" + piecepath(p.file) + "\"><img src=\"" + shownpath(p) + twice +
               "\" alt=\"" + name + "\"></a>\n<p class=\"name\">" + name + "</p><p>" +
               bytes(p.size);
        // Only a drawn piece has a size in cells to show.
        if (p.kind == PieceKind::drawn)
            out += ", " + std::to_string(p.columns) + "x" + std::to_string(p.rows);
        if (!p.entrydate.empty()) out += ", " + p.entrydate;
        out += " &middot; <a href=\"" + filepath(p.file, p.ext) + "\" download=\"" +
               htmltext(downloadname(p.name)) + "\">file</a></p>";
        std::string credits;
        credit(credits, "Title", p.title);
        credit(credits, "Author", p.author);
        credit(credits, "Group", p.group);
        credit(credits, "Date", p.date);
        if (!credits.empty()) out += "\n<dl>" + credits + "</dl>";
        out += "</li>\n";
    }
    out += "</ul>\n";
    // The table appears only when at least one piece is of kind other.
    if (shown < pictures.size()) {
        out += "<h2>Other files</h2>\n<table>\n";
        for (const GalleryPicture& p : pictures)
            if (p.kind == PieceKind::other)
                out += "<tr><td><a href=\"" + filepath(p.file, p.ext) + "\" download=\"" +
                       htmltext(downloadname(p.name)) + "\">" + htmltext(p.name) + "</a></td><td>" +
                       bytes(p.size) + "</td><td>" + p.entrydate + "</td></tr>\n";
        out += "</table>\n";
    }
    // Where the archive came from, to know it again.
    std::string origin;
    credit(origin, "Format", pack.format);
    credit(origin, "Methods", pack.methods);
    credit(origin, "SHA-256", pack.sha256);
    // Equal first and last dates are written once; different ones are written as a range, "A to
    // B".
    if (!pack.firstdate.empty())
        credit(origin, "Entries",
               pack.firstdate == pack.lastdate ? pack.firstdate
                                               : pack.firstdate + " to " + pack.lastdate);
    if (!origin.empty()) out += "<h2>Archive</h2>\n<dl>" + origin + "</dl>\n";
    return out + pagefoot();
}

}  // namespace murvex
