// The files beside the front page that tell other tools what the folder
// holds: the Atom feed, the site's JSON index, and the sitemap where the
// gallery's address is known. Made from the record, so that each lists the
// packs of every run; each recorded before it is written, none written
// over a file the gallery did not make.
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/messages.h"
#include "murvex/gallery/feed.h"
#include "murvex/gallery/galleryfolder.h"
#include "murvex/gallery/packjson.h"
#include "murvex/gallery/picturework.h"
#include "murvex/gallery/sitemap.h"

namespace murvex {

Site GalleryFolder::site() const {
    // The feed every page names stands unless a file of the user's does.
    return {args_.options.siteurl, !stranger(feedname, false)};
}

void GalleryFolder::writesitefiles(const std::vector<std::string>& dirs,
                                   const std::vector<std::string>& ways,
                                   std::set<std::string>& made, int& code) {
    const auto written = [this](const std::string& rel) {
        const auto it = record_.files.find(rel);
        return it != record_.files.end() && !it->second.empty();
    };
    std::vector<SitePack> packs;
    for (const std::string& dir : dirs) {
        const auto it = record_.packs.find(dir);
        if (it == record_.packs.end()) continue;
        SitePack sp{dir, &it->second, {}};
        for (const RecordPiece& p : it->second.pieces)
            if (written(dir + "/" + piecepath(p.file)) && written(p.shown)) sp.pieces.push_back(&p);
        packs.push_back(std::move(sp));
    }
    const std::string& url = args_.options.siteurl;
    std::vector<std::pair<std::string, std::string>> files{{feedname, atomfeed(packs, url)},
                                                           {jsonindexname, sitejson(packs)}};
    // A sitemap names absolute addresses only: none without the site's.
    if (!url.empty()) files.emplace_back(sitemapname, sitemap(packs, ways, url));
    std::erase_if(files, [&](const auto& f) {
        if (!stranger(f.first, false)) return false;
        code = failed(args_.outdir + "/" + f.first, notmade);
        return true;
    });
    for (const auto& [rel, text] : files) record_.files.emplace(rel, "");
    if (std::string why = save(); !why.empty()) {
        code = unsaved(why);
        return;
    }
    for (const auto& [rel, text] : files) {
        if (std::string why = putown(rel, text); !why.empty()) {
            code = failed(args_.outdir + "/" + rel, why);
            continue;
        }
        record_.files[rel] = con::sha256(text);
        made.insert(rel);
    }
}

}  // namespace murvex
