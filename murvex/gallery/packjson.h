// The gallery's machine-readable indexes, for other tools to follow it: a
// pack's index.json in its folder, with every file of the pack, what it is
// shown as and its record's credits, and the site's index.json beside the
// front page listing every pack and where its own index is. Links are
// relative to the file they stand in. docs/gallery-json.md gives the shape.
#pragma once

#include <string>
#include <vector>

#include "murvex/gallery/feed.h"
#include "murvex/gallery/page.h"

namespace murvex {

inline constexpr const char* jsonindexname = "index.json";

std::string packjson(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures);
std::string sitejson(const std::vector<SitePack>& packs);

}  // namespace murvex
