/*
 * Builds the two JSON indexes as strings, member by member in a fixed order. The helpers turn an
 * empty value into null, an eight-character day such as "19960412" into "1996-04-12" and the year
 * 1996, and a piece kind into its name. packjson writes one pack and its files array; sitejson
 * writes one entry per pack.
 */
#include "murvex/gallery/packjson.h"

#include "murvex/gallery/searchindex.h"

namespace murvex {

namespace {

// A string member, null where empty: a field no record holds.
std::string text(const char* name, const std::string& value) {
    // jsonstring, from searchindex.h, gives the quoted form of a non-empty value.
    return std::string("\"") + name + "\":" + (value.empty() ? "null" : jsonstring(value));
}

std::string number(const char* name, uint64_t value) {
    return std::string("\"") + name + "\":" + std::to_string(value);
}

// Any day that is not eight characters long gives an empty string, which text writes as null.
std::string isoday(const std::string& day) {
    return day.size() == 8 ? day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2)
                           : std::string();
}

std::string year(const std::string& day) {
    // The year is written as a bare JSON number; a day that is not eight characters gives null.
    return std::string("\"year\":") +
           (day.size() == 8 ? std::to_string(std::stoi(day.substr(0, 4))) : std::string("null"));
}

// PieceKind::other, or any value the switch does not list, falls through to "other".
const char* kindname(PieceKind k) {
    switch (k) {
    case PieceKind::drawn:
        return "text";
    case PieceKind::image:
        return "image";
    case PieceKind::other:
        break;
    }
    return "other";
}

}  // namespace

std::string packjson(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures) {
    std::string out =
        "{" + text("name", packtitle(pack.name)) + "," + text("filename", pack.name) + "," +
        year(pack.day) + "," + text("date", isoday(pack.day)) + "," + text("group", pack.group) +
        "," + number("pictures", pack.pictures) + "," + text("sha256", pack.sha256) + "," +
        text("format", pack.format) + "," + text("methods", pack.methods) + ",\"links\":{" +
        text("page", "index.html") + "," + text("archive", pack.archive) + "," +
        // The cover is named from the folder's top; here, from the pack's.
        text("cover", pack.cover.empty() ? "" : pack.cover.substr(pack.dir.size() + 1)) +
        "},\n\"files\":[";
    // Each record starts on its own line, with a comma before every record but the first.
    bool first = true;
    for (const GalleryPicture& p : pictures) {
        out += first ? "\n{" : ",\n{";
        first = false;
        // Format, font and size belong only to drawn text, and page and thumbnail links only to
        // pieces that are shown.
        const bool drawn = p.kind == PieceKind::drawn, shown = p.kind != PieceKind::other;
        out += text("filename", p.name) + "," + text("dosname", p.dosname) + "," +
               number("filesize", p.size) + "," + text("kind", kindname(p.kind)) + "," +
               text("format", drawn ? p.format : "") + "," + text("font", drawn ? p.font : "") +
               ",";
        out += drawn ? number("width", p.columns) + "," + number("height", p.rows)
                     : std::string("\"width\":null,\"height\":null");
        // The image link is the full rendering for drawn text, the copy itself for an image and
        // null for other files. The file link is written for every kind.
        out += "," + text("title", p.title) + "," + text("author", p.author) + "," +
               text("group", p.group) + "," + text("date", isoday(p.day)) + "," +
               text("archived", p.entrydate) + ",\"links\":{" +
               text("page", shown ? piecepath(p.file) : "") + "," +
               text("image", drawn   ? fullpath(p.file)
                             : shown ? filepath(p.file, p.ext)
                                     : "") +
               "," + text("thumbnail", shown ? shownpath(p) : "") + "," +
               text("file", filepath(p.file, p.ext)) + "}}";
    }
    return out + "\n]}\n";
}

std::string sitejson(const std::vector<SitePack>& packs) {
    std::string out = "{\"packs\":[";
    bool first = true;
    for (const SitePack& sp : packs) {
        // Links here are relative to the site's top, so the page and index are placed under the
        // pack's folder.
        const RecordPack& p = *sp.pack;
        out += first ? "\n{" : ",\n{";
        first = false;
        out += text("name", packtitle(p.name)) + "," + text("filename", p.name) + "," +
               year(p.day) + "," + text("date", isoday(p.day)) + "," + text("group", p.group) +
               "," + number("pictures", p.pictures) + ",\"links\":{" +
               text("page", sp.dir + "/index.html") + "," +
               text("index", sp.dir + "/" + jsonindexname) + "," + text("cover", p.cover) + "," +
               text("archive", p.archive) + "}}";
    }
    return out + "\n]}\n";
}

}  // namespace murvex
