// The site's sitemap: every page the folder holds (the front page, the pages
// by artist, group and year, each pack's and each piece's) as the absolute
// address a search engine asks for. Sitemaps allow no relative address: it
// is written only where the gallery's address is given (--site-url).
#pragma once

#include <string>
#include <vector>

#include "murvex/gallery/feed.h"

namespace murvex {

inline constexpr const char* sitemapname = "sitemap.xml";

// `siteurl` ends in '/'; `ways` are the pages beside the front page.
std::string sitemap(const std::vector<SitePack>& packs, const std::vector<std::string>& ways,
                    const std::string& siteurl);

}  // namespace murvex
