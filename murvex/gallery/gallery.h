// --gallery [--jobs N] [--mask MASK] [--no-sauce] [--site-url URL] OUTDIR PACK...: web pages
// of art packs, each picture drawn as --export --sauce draws it, with a page
// of its own, and a front page listing every pack the folder holds. The
// exit code: 0 done, 1 when any picture could not be read (each named, the
// others still shown) or a file not written, 2 for arguments that make no
// sense or a folder the gallery did not make. A run ends with one line on
// standard output (gallery/summary.h); one that made nothing leaves no site.
#pragma once

#include <string>
#include <vector>

namespace murvex {

int gallerycommand(const std::vector<std::string>& args);

}  // namespace murvex
