/*
 * Builds the site's Atom feed as one XML string from the packs and their standing pieces. atomfeed
 * makes one entry for each pack, followed by one for each of its pieces, and keeps each entry's
 * day and the order it was made in. It then sorts the entries and writes them after the feed's
 * head. Ids come from digestuuid, so the same source and file give the same id on every run;
 * element and link pass all text through xmltext.
 */
#include "murvex/gallery/feed.h"

#include <algorithm>
#include <tuple>

#include "console/host.h"
#include "murvex/gallery/names.h"
#include "murvex/gallery/page.h"
#include "murvex/gallery/people.h"

namespace murvex {

namespace {

// An entry with no date of its own takes its pack's; with none at all, the
// day of the first DOS file date, which no entry of the feed is older than.
constexpr const char* undated = "19800101";

// Expects eight digits CCYYMMDD; "19800101" becomes "1980-01-01T00:00:00Z".
std::string atomtime(const std::string& day) {
    return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2) + "T00:00:00Z";
}

struct Entry {
    std::string day;  // CCYYMMDD
    // Position in the order the entries were built, used only to break ties between entries of one
    // day.
    std::size_t order;
    std::string xml;
};

std::string element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + xmltext(text) + "</" + name + ">";
}

std::string link(const std::string& href) {
    return "<link rel=\"alternate\" type=\"text/html\" href=\"" + xmltext(href) + "\"/>";
}

}  // namespace

std::string xmltext(std::string_view s) {
    std::string out = htmltext(s);
    // Each search starts again from the front. This still ends because the replacement text never
    // contains the forbidden bytes.
    for (const std::string_view bad : {"\xef\xbf\xbe", "\xef\xbf\xbf"})
        for (std::size_t at; (at = out.find(bad)) != std::string::npos;)
            out.replace(at, bad.size(),
                        bad == "\xef\xbf\xbe" ? "\\xEF\\xBF\\xBE" : "\\xEF\\xBF\\xBF");
    return out;
}

std::string digestuuid(const std::string& what) {
    // Keeps the first 32 hex digits, 128 bits. nibble assumes the digest is lower-case hex.
    std::string h = con::sha256(what).substr(0, 32);
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    // Sets the version digit to 8, then forces the variant's top bits to 10. For example, 'f'
    // gives 15 & 3 = 3, which becomes 'b'.
    h[12] = '8';
    h[16] = "89ab"[nibble(h[16]) & 3];
    return "urn:uuid:" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" +
           h.substr(16, 4) + "-" + h.substr(20);
}

std::string atomfeed(const std::vector<SitePack>& packs, const std::string& siteurl) {
    std::vector<Entry> entries;
    std::string ids;  // what the packs are, for the feed's own id
    for (const SitePack& sp : packs) {
        const RecordPack& pack = *sp.pack;
        // A pack recorded without a source is known by its folder instead, so its ids stay
        // distinct.
        const std::string source = pack.source.empty() ? "dir " + sp.dir : pack.source;
        ids += source + "\n";
        const std::string packday = pack.day.empty() ? undated : pack.day;
        const std::string title = packtitle(pack.name);
        std::string xml = "<entry>" + element("id", digestuuid("pack " + source)) +
                          element("title", title) + element("updated", atomtime(packday));
        if (!pack.group.empty()) xml += "<author>" + element("name", pack.group) + "</author>";
        xml += link(sp.dir + "/index.html") +
               element("summary", std::to_string(pack.pictures) +
                                      (pack.pictures == 1 ? " picture" : " pictures") +
                                      (pack.group.empty() ? "" : " of " + pack.group)) +
               "</entry>\n";
        // The pack's entry goes in ahead of its pieces, so on a shared day it sorts before them.
        entries.push_back({packday, entries.size(), xml});
        for (const RecordPiece* p : sp.pieces) {
            const std::string day = p->day.empty() ? packday : p->day;
            std::string e =
                "<entry>" + element("id", digestuuid("piece " + source + " " + p->file)) +
                element("title", p->title.empty() ? p->name : p->title + " (" + p->name + ")") +
                element("updated", atomtime(day));
            for (const std::string& a : authors(p->author))
                e += "<author>" + element("name", a) + "</author>";
            std::string summary = p->name + " in " + title;
            if (!p->author.empty()) summary += ", by " + p->author;
            if (!p->group.empty()) summary += ", of " + p->group;
            e += link(sp.dir + "/piece/" + p->file + ".html") + element("summary", summary) +
                 "</entry>\n";
            entries.push_back({day, entries.size(), e});
        }
    }
    // Newest first; those of one day in the packs' order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Days are swapped between the two sides, so later days come first. Orders are not
        // swapped, so one day's entries keep the order they were built in.
        return std::tuple(b.day, a.order) < std::tuple(a.day, b.order);
    });
    // Entries are sorted by then, so the front entry holds the newest day.
    const std::string updated = entries.empty() ? undated : entries.front().day;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\"";
    if (!siteurl.empty()) out += " xml:base=\"" + xmltext(siteurl) + "\"";
    // With no address, the feed is known by the packs it holds.
    out += ">\n" +
           element("id", siteurl.empty() ? digestuuid("feed\n" + ids) : siteurl + feedname) + "\n" +
           element("title", "Art packs") + "\n" + element("updated", atomtime(updated)) +
           "\n<author><name>Art packs</name></author>\n" + link("index.html") + "\n";
    // A self link only makes sense with an absolute address, so it is written only when the site
    // has one.
    if (!siteurl.empty())
        out += "<link rel=\"self\" type=\"application/atom+xml\" href=\"" +
               xmltext(siteurl + feedname) + "\"/>\n";
    for (const Entry& e : entries) out += e.xml;
    return out + "</feed>\n";
}

}  // namespace murvex
