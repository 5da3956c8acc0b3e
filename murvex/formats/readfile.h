// One reading of a picture file through the PC's files, from a folder or
// inside a pack: its bytes read once, its SAUCE record split off, what it is
// decided (detect.h), and for a format other than ANSI its cells by that
// format's reader. An ANSI picture's bytes go to the interpreter
// (murvex/ansi) as they were read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "murvex/formats/detect.h"
#include "murvex/formats/readers.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

// The two ways murvex reads a picture. The DOS reading is the DOS program's:
// a SAUCE record changes nothing in an ANSI picture (it is only kept out of
// it), which is 80 columns, blinking, as tall as it is drawn. The scene's
// reading (--sauce) draws it as its record asks: its width, iCE colours,
// font, letter spacing and aspect, and its line count where that is more.
// Other formats are read as their own, the record's width and iCE flag with
// them, in both: no DOS program read them, and a BIN's record is its layout.
enum class Reading : uint8_t { dos, scene };

// A picture file read once: what it is, its record, and its bytes, which
// the converters, the gallery and the viewers' cells all take from here
// rather than open the file again.
struct PictureFile {
    Detected what;
    std::optional<Sauce> record;
    // The whole file (a hole read as zeros) while it stays within the
    // reading's limit; past it nothing, `whole` false.
    std::string bytes;
    bool whole = true;
    uint64_t size = 0;  // the file's bytes, all of them
    // The picture's own bytes, without its record (picturebytes).
    std::string_view data() const;
};

// Reads the open file `f`, named `name`, to its end once: its record from
// its last bytes, what it is from its first, and the whole while it stays
// within `keepmost` bytes. A read that failed on the way shows in
// con::ferror(f).
void readpicture(con::File* f, const char* name, PictureFile& out, uint64_t keepmost = UINT64_MAX);

// Opens the file at `path` through the PC's files (a folder's or the pack's
// now entered) and reads it so: false when it cannot be opened or read to
// its end (con::filefault() says why).
bool readpicture(const char* path, PictureFile& out, uint64_t keepmost = UINT64_MAX);

// The cells of a whole picture in a format other than ANSI, read by that
// format's reader: empty, or why the reader refused it. `columns`, when
// given, is the width the command line set, before the record's.
std::string readcells(const PictureFile& file, Picture& p,
                      std::optional<uint32_t> columns = std::nullopt);

// How murvex says that a file is no text picture ("a PNG image, not a text
// picture"), and that its format's reader refused it ("not readable as
// XBin: its font is cut short"): the viewers, the converters and the gallery
// word a refusal alike.
std::string nottextpicture(const std::string& what);
std::string unreadableas(Format format, const std::string& why);

// The picture's own bytes of a whole file: without its record and comments
// and the Ctrl-Z (and the NULs after it) that end the picture before them.
std::string_view picturebytes(std::string_view file, const std::optional<Sauce>& record);

// What a sound record says of the picture's width and colours.
RecordHints recordhints(const std::optional<Sauce>& record);

// Reads `data` as `format`, other than ANSI.
std::string readformat(Format format, std::string_view data, const RecordHints& h, Picture& p);

}  // namespace murvex
