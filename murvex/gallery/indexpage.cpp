// The front page: every pack the gallery's folder holds, each with its
// cover, group, date and count of pictures, linking to its page, under the
// search box a script shows; then the pages by artist, group and year.
#include "murvex/gallery/names.h"
#include "murvex/gallery/page.h"
#include "murvex/gallery/pagehtml.h"

namespace murvex {

std::string indexpage(const std::vector<GalleryPack>& packs, const Site& site,
                      const std::string& search, const std::string& ways) {
    PageMeta meta;
    meta.title = "Art packs";
    meta.description = count(packs.size(), "pack", "packs") + " of ANSI and text art";
    meta.path = "index.html";
    for (const GalleryPack& p : packs)
        if (meta.image.empty()) meta.image = p.cover;
    std::string out = pagehead(meta, site);
    out += "<h1>Art packs</h1>\n" + search + "<ul class=\"grid\">\n";
    for (const GalleryPack& p : packs) {
        const std::string title = htmltext(packtitle(p.name));
        out += "<li><a href=\"" + p.dir + "/index.html\">";
        if (!p.cover.empty()) out += "<img src=\"" + p.cover + "\" alt=\"" + title + "\">";
        out += "</a>\n<p class=\"name\"><a href=\"" + p.dir + "/index.html\">" + title +
               "</a></p><p>" + count(p.pictures, "picture", "pictures") + "</p>";
        std::string credits;
        if (!p.group.empty()) credits += "<dt>Group</dt><dd>" + htmltext(p.group) + "</dd>";
        if (p.day.size() == 8)
            credits += "<dt>Date</dt><dd>" + p.day.substr(0, 4) + "-" + p.day.substr(4, 2) + "-" +
                       p.day.substr(6, 2) + "</dd>";
        if (!credits.empty()) out += "\n<dl>" + credits + "</dl>";
        out += "</li>\n";
    }
    out += "</ul>\n" + ways;
    return out + pagefoot();
}

}  // namespace murvex
