// The schema.org descriptions the gallery's pages carry for other sites and
// search engines to read: a piece as a visual artwork with its artists, its
// group and its date, a pack as a collection, an artist or a group as one.
// JSON written by jsonstring's rules, so that no '<' of a name ends the
// script element it stands in.
#pragma once

#include <string>

#include "murvex/gallery/page.h"

namespace murvex {

// `image` as the page names it (relative, or absolute with the site's
// address), "" for none.
std::string pieceschema(const GalleryPicture& p, const std::string& pack, const std::string& image);
std::string packschema(const GalleryPack& pack, const std::string& image);
// An artist (`person`) or a group.
std::string peopleschema(const std::string& name, bool person);

}  // namespace murvex
