/*
 * Writes the sitemap in a fixed order: the front page, the ways-in pages, then each pack's page
 * followed by its pieces' pages. Every address is siteurl plus a relative path.
 */
#include "murvex/gallery/sitemap.h"

namespace murvex {

std::string sitemap(const std::vector<SitePack>& packs, const std::vector<std::string>& ways,
                    const std::string& siteurl) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    const auto url = [&](const std::string& path) {
        out += "<url><loc>" + xmltext(siteurl + path) + "</loc></url>\n";
    };
    // siteurl ends in '/', so the empty path is the front page's own address.
    url("");
    for (const std::string& w : ways) url(w);
    for (const SitePack& sp : packs) {
        url(sp.dir + "/index.html");
        for (const RecordPiece* p : sp.pieces) url(sp.dir + "/piece/" + p->file + ".html");
    }
    return out + "</urlset>\n";
}

}  // namespace murvex
