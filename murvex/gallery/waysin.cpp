/*
 * Builds the artist, group and year pages and the links to them. The kinds table fixes each kind's
 * file prefix, words and order. namesof gives the names of one kind that a piece's credits hold,
 * and wayfile turns a folded name into a page file. waysin gathers every standing piece of the
 * given packs under its folded names, picks each way's shown spelling and sorts its pieces;
 * waypage and waylists render that result as HTML. wayslisting uses the same wayfile on the same
 * folded names, so a piece's links match the pages waysin names.
 */
#include "murvex/gallery/waysin.h"

#include <algorithm>
#include <tuple>

#include "console/host.h"
#include "murvex/gallery/names.h"
#include "murvex/gallery/page.h"
#include "murvex/gallery/pagehtml.h"
#include "murvex/gallery/people.h"
#include "murvex/gallery/schema.h"

namespace murvex {

namespace {

struct KindWords {
    WayKind kind;
    const char* prefix;  // of its pages' files
    const char* one;     // a page's heading
    const char* many;    // the front page's list
};
// The order here is the order the kinds come out of wayslisting, waysin and waylists.
constexpr KindWords kinds[] = {{WayKind::artist, "artist", "Artist", "Artists"},
                               {WayKind::group, "group", "Group", "Groups"},
                               {WayKind::year, "year", "Year", "Years"}};

const KindWords& words(WayKind k) {
    for (const KindWords& w : kinds)
        if (w.kind == k) return w;
    // An unknown kind falls back to the artist words.
    return kinds[0];
}

// The names a piece is listed under, of one kind.
std::vector<std::string> namesof(WayKind k, const std::string& author, const std::string& group,
                                 const std::string& day) {
    std::vector<std::string> out;
    switch (k) {
    case WayKind::artist:
        out = authors(author);
        break;
    case WayKind::group:
        // The group is kept as written, but only when its folded form is not empty.
        if (!foldname(group).empty()) out.push_back(group);
        break;
    case WayKind::year:
        // A year comes only from an 8-character day: its first four characters.
        if (day.size() == 8) out.push_back(day.substr(0, 4));
        break;
    }
    return out;
}

// The page of the way named `key` (folded): the key itself where it is a
// safe name as it stands, else its safe form shortened and 16 hex digits of
// its digest, which no key that is safe as it stands is found to end with.
std::string wayfile(const KindWords& kw, const std::string& key) {
    const std::string safe = safename(key);
    std::string name = safe;
    // A key that safename changes keeps 47 characters of its safe form, then a dash and 16 hex
    // digits, so the name is at most 64 characters. A key that is safe as it stands is used whole.
    if (safe != key) name = safe.substr(0, 64 - 17) + "-" + con::sha256(key).substr(0, 16);
    return std::string(kw.prefix) + "-" + name + ".html";
}

// One way in as it is gathered: each spelling with how many pieces write it.
struct Gathered {
    // Spellings are kept in first-seen order, so the tie rule in waysin picks the earliest.
    std::vector<std::pair<std::string, std::size_t>> spellings;
    std::vector<WayPiece> pieces;
};

std::string isoday(const std::string& day) {
    // YYYYMMDD becomes YYYY-MM-DD; a day of any other length gives "".
    return day.size() == 8 ? day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2)
                           : std::string();
}

void credit(std::string& out, const char* label, const std::string& value) {
    // An empty value writes no row. The value is escaped; the label is not.
    if (!value.empty())
        out += "<dt>" + std::string(label) + "</dt><dd>" + htmltext(value) + "</dd>";
}

}  // namespace

const char* wayheading(WayKind kind) { return words(kind).one; }

std::vector<WayLink> wayslisting(const std::string& author, const std::string& group,
                                 const std::string& day) {
    std::vector<WayLink> out;
    for (const KindWords& kw : kinds)
        for (const std::string& name : namesof(kw.kind, author, group, day)) {
            // The page comes from the folded name, so spellings that fold alike link to one page.
            WayLink l{kw.kind, name, wayfile(kw, foldname(name))};
            // A second name with the same page is dropped, and the first spelling is kept.
            if (std::none_of(out.begin(), out.end(),
                             [&](const WayLink& o) { return o.page == l.page; }))
                out.push_back(std::move(l));
        }
    return out;
}

std::vector<WayIn> waysin(const std::map<std::string, RecordPack>& packs,
                          const std::vector<std::string>& dirs,
                          const std::function<bool(const std::string&, const RecordPiece&)>& stands,
                          const std::function<bool(const std::string&)>& busy,
                          std::vector<std::string>& busypages) {
    std::vector<WayIn> out;
    // Kinds in the outer loop group the result by kind. Within one kind, the map's order sorts
    // ways by folded name, so four-digit years sort by number.
    for (const KindWords& kw : kinds) {
        std::map<std::string, Gathered> found;  // by folded name
        for (const std::string& dir : dirs) {
            const auto pack = packs.find(dir);
            if (pack == packs.end()) continue;
            for (const RecordPiece& piece : pack->second.pieces) {
                if (!stands(dir, piece)) continue;
                std::vector<std::string> listed;  // folded, for "a & A" listing a piece once
                for (const std::string& name :
                     namesof(kw.kind, piece.author, piece.group, piece.day)) {
                    const std::string key = foldname(name);
                    Gathered& g = found[key];
                    // Every name counts toward its spelling, even a second one on the same piece
                    // that folds alike. The count happens before the check below lists the piece
                    // only once.
                    auto s = std::find_if(g.spellings.begin(), g.spellings.end(),
                                          [&](const auto& sp) { return sp.first == name; });
                    if (s == g.spellings.end())
                        g.spellings.emplace_back(name, 1);
                    else
                        ++s->second;
                    if (std::find(listed.begin(), listed.end(), key) != listed.end()) continue;
                    listed.push_back(key);
                    // These pointers point into packs, which must outlive the result unchanged.
                    g.pieces.push_back({dir, &pack->second, &piece});
                }
            }
        }
        for (auto& [key, g] : found) {
            WayIn w;
            w.kind = kw.kind;
            w.page = wayfile(kw, key);
            // A busy page's way is dropped along with its gathered pieces; only its file name is
            // reported.
            if (busy(w.page)) {
                busypages.push_back(w.page);
                continue;
            }
            // The spelling most pieces write, the first seen where two tie.
            w.shown =
                std::max_element(g.spellings.begin(), g.spellings.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; })
                    ->first;
            w.pieces = std::move(g.pieces);
            // Dated pieces come before undated ones, then the order is by day string, pack title,
            // folder and name. The sort is stable, so full ties keep the order they were gathered
            // in.
            std::stable_sort(w.pieces.begin(), w.pieces.end(),
                             [](const WayPiece& a, const WayPiece& b) {
                                 return std::tuple(a.piece->day.empty(), a.piece->day,
                                                   packtitle(a.pack->name), a.dir, a.piece->name) <
                                        std::tuple(b.piece->day.empty(), b.piece->day,
                                                   packtitle(b.pack->name), b.dir, b.piece->name);
                             });
            out.push_back(std::move(w));
        }
    }
    return out;
}

std::string waypage(const WayIn& way, const Site& site) {
    const KindWords& kw = words(way.kind);
    PageMeta meta;
    meta.title = std::string(kw.one) + ": " + way.shown;
    meta.description = "Pieces of " + way.shown + " in the art packs";
    meta.path = way.page;
    // The page's image is the first piece's after sorting, which is the earliest dated piece where
    // any has a date.
    if (!way.pieces.empty()) meta.image = way.pieces.front().piece->shown;
    // Year pages keep the default type and get no schema. Artist and group pages are profiles, and
    // artists are described as persons.
    if (way.kind != WayKind::year) {
        meta.type = "profile";
        meta.schema = peopleschema(way.shown, way.kind == WayKind::artist);
    }
    std::string out = pagehead(meta, site);
    out += "<h1>" + htmltext(way.shown) +
           "</h1>\n<nav><a href=\"index.html\">All packs</a> &middot; " + kw.one + " &middot; " +
           count(way.pieces.size(), "piece", "pieces") + "</nav>\n<ul class=\"grid\">\n";
    for (const WayPiece& w : way.pieces) {
        const RecordPiece& p = *w.piece;
        // Paths are relative to the front page's folder, where this page stands.
        const std::string page = w.dir + "/" + piecepath(p.file), name = htmltext(p.name);
        out += "<li><a href=\"" + page + "\"><img src=\"" + p.shown + "\" alt=\"" + name +
               "\"></a>\n<p class=\"name\"><a href=\"" + page + "\">" + name +
               "</a></p><p>in <a href=\"" + w.dir + "/index.html\">" +
               htmltext(packtitle(w.pack->name)) + "</a></p>";
        std::string credits;
        credit(credits, "Title", p.title);
        credit(credits, "Author", p.author);
        credit(credits, "Group", p.group);
        credit(credits, "Date", isoday(p.day));
        // The credits list is written only where at least one credit is set.
        if (!credits.empty()) out += "\n<dl>" + credits + "</dl>";
        out += "</li>\n";
    }
    out += "</ul>\n";
    return out + pagefoot();
}

std::string waylists(const std::vector<WayIn>& ways) {
    std::string out;
    for (const KindWords& kw : kinds) {
        std::string list;
        for (const WayIn& w : ways)
            if (w.kind == kw.kind)
                list += "<li><a href=\"" + w.page + "\">" + htmltext(w.shown) + "</a> " +
                        std::to_string(w.pieces.size()) + "</li>\n";
        // A kind with no ways writes no heading, so with no ways at all the result is "".
        if (!list.empty())
            out +=
                "<h2>" + std::string(kw.many) + "</h2>\n<ul class=\"ways\">\n" + list + "</ul>\n";
    }
    return out;
}

}  // namespace murvex
