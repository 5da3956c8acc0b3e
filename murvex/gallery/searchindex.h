// The gallery's search: one JSON index of every piece the folder holds
// (its pack, file, title, author, group, year and the words of its text),
// made of each pack's own index as its turn wrote it, and the short script
// the front page runs to search it as you type. Without script the front
// page shows no box, and the pages by artist, group and year are the way in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "murvex/gallery/page.h"

namespace murvex {

// Where the site's index and the script stand beside the front page, and a
// pack's index in its folder.
inline constexpr const char* searchindexname = "search.json";
inline constexpr const char* searchscriptname = "search.js";

// `s` as a JSON string, quotes and all: every character but printable ASCII
// written as \uXXXX, '<', '>' and '&' among them, so that no byte of it is
// markup, a line end or a control wherever it is read.
std::string jsonstring(std::string_view utf8);

// The distinct words of a piece's text, as firstwords takes them, up to
// `most` bytes.
std::string textwords(std::string_view text, std::size_t most);

// A pack's index: a JSON array of its pieces shown, each linked inside the
// gallery's folder ("DIR/piece/NAME.html").
std::string packindex(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures);

// The site's index from the packs' indexes, each as packindex wrote it.
std::string siteindex(const std::vector<std::string>& packindexes);

// The front page's script, and the box it shows.
std::string searchscript();
std::string searchbox();

}  // namespace murvex
