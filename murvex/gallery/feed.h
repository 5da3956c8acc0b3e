// The site's Atom feed: every pack and every piece the folder holds, newest
// first, each linked relative to the feed beside the front page. An entry's
// id may not be relative, and the gallery needs no address of its own: each
// is a urn:uuid made from the digest of what it is (its pack's source, its
// file), the same whichever run writes it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "murvex/gallery/record.h"

namespace murvex {

inline constexpr const char* feedname = "feed.atom";

// One pack as the site's files list it: its folder, its record, and the
// pieces whose page and image stand.
struct SitePack {
    std::string dir;
    const RecordPack* pack = nullptr;
    std::vector<const RecordPiece*> pieces;
};

// `s` as XML character data or an attribute's value: escaped as htmltext
// does, and the two characters XML forbids beside those (U+FFFE, U+FFFF)
// written out too.
std::string xmltext(std::string_view s);

// A urn:uuid (RFC 9562's version 8) made of `what`'s SHA-256.
std::string digestuuid(const std::string& what);

// `siteurl` ("" for none) names the feed's own place, and is every
// relative link's base.
std::string atomfeed(const std::vector<SitePack>& packs, const std::string& siteurl);

}  // namespace murvex
