// What a pack's file is published as in the gallery's files/ folder. Its
// bytes are a stranger's, and a web server serves them in the gallery's own
// origin: a file keeps its extension only when it is one of the scene's own
// formats or a plain image whose bytes agree, names that no common server
// serves as a page, a script or code it runs. Anything else, and a scene
// file whose first bytes read as markup to a browser or server that sniffs,
// is published as ".bin", which servers send as bytes to download.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace murvex {

// The extension, lower-case and without its dot, that the file with the
// extension `ext` (as its DOS name has it, any case) and the first bytes
// `head` is published under: `ext` itself or "bin".
std::string publishedext(std::string_view ext, std::string_view head);

// The extensions publishedext may give a file with the extension `ext`:
// "bin", and `ext` (lower-case) where it is a scene format or an image's.
std::vector<std::string> possibleexts(std::string_view ext);

// Whether a file with the extension `ext` (any case) is drawn as a picture:
// one of the scene's text formats. Any other is shown as an image where its
// published extension is an image's, else listed for download alone.
bool drawnext(std::string_view ext);
bool imageext(std::string_view published);

// The extension a pack's archive is published under, by its first bytes: a
// ZIP, 7z or RAR archive's own, else "bin".
std::string archiveext(std::string_view head);

// How many of a file's first bytes publishedext looks at.
constexpr std::size_t headlength = 512;

}  // namespace murvex
