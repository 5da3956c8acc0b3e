// One file of a pack made into the gallery's files, in a worker copy of the
// program: the copy of its bytes in files/ under the extension they are
// published with and, for a picture drawn, its full-size PNG and its
// thumbnail, drawn as --export --sauce draws it; files kept from the
// last run only while the record says they were made from these bytes and
// they still hold what was written. The worker answers with what the page
// says of the picture and the digests of what its files hold.
#pragma once

#include <cstdint>
#include <string>

#include "murvex/convert/options.h"
#include "murvex/gallery/page.h"
#include "murvex/gallery/record.h"

namespace murvex {

struct PictureJob {
    std::string pack;                         // the pack's folder
    std::string dosname;                      // in the pack entered
    std::string file;                         // its safe name in the folder
    std::string ext;                          // its DOS name's extension
    const Record* record = nullptr;           // what the folder held before this run
    const ConvertOptions* options = nullptr;  // how pictures are read and drawn
    std::string folder;                       // the pack's folder it is in, "" the first
    // 0 for the piece's files; n for the n-th band of a tall piece only.
    uint32_t band = 0;
};

// A piece taller than this many rows is also drawn in bands of as many,
// shown one under another: a browser refuses, or shrinks, an image taller
// than some 16,000 pixels, and 512 rows of 16-pixel cells are 8,192.
inline constexpr uint32_t bandrows = 512;

// Where the n-th band (from 1) of a piece goes inside its pack's folder:
// "bands/NAME-n.png": the number after the last '-', so that no two
// pieces' bands share a name.
std::string bandpath(const std::string& file, uint32_t n);

// A piece made, as the program reads the answer back: the page's fields
// and the digests of its full picture, thumbnail and copy ("" for the
// pictures an image or other file does not have).
struct PictureDone {
    GalleryPicture picture;
    std::string full, thumb, copy;
};

// In the worker: the answer for the picture; for a band job, the digest of
// the band's PNG, or "!" and why not.
std::string makepicture(const PictureJob& j);
// In the program: why the picture is not shown, or nothing with `done`
// filled in. An extension the job could not give is nonsense.
std::string readanswer(const std::string& answer, const PictureJob& j, PictureDone& done);

// `bytes` at `rel`, a name the gallery made: whatever stands there that is no
// ordinary file (a link, a FIFO) removed first. Why not, or nothing.
std::string putown(const std::string& rel, const std::string& bytes);

}  // namespace murvex
