// A picture file read whole through the PC's files: its SAUCE record, what
// it is (detect.h) and, for a format other than ANSI, its cells by that
// format's reader. ANSI stays with the interpreter (murvex/ansi), which
// reads the file itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "murvex/formats/detect.h"
#include "murvex/formats/readers.h"
#include "murvex/formats/xbinheader.h"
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

// The whole file at `path`, through the PC's files (a hole read as zeros).
// False when it cannot be read (con::filefault() says why).
bool readwhole(const char* path, std::string& bytes);

struct PictureFile {
    Detected what;
    std::optional<Sauce> record;
    Picture picture;  // read for a format other than ANSI
    // Whether the picture's bytes hold a CR, and an LF.
    bool cr = false, lf = false;
    // An XBin's header as it stands, whether or not the picture could be read.
    std::optional<XBinHeader> xbin;
};

// Reads the file at `path`: false when it cannot be read (con::filefault()
// says why). Otherwise `why` is empty, or says why the format's reader
// refused the file. `columns`, when given, is the width the command line
// set, before the record's.
bool readpicturefile(const char* path, PictureFile& out, std::string& why,
                     std::optional<uint32_t> columns = std::nullopt);

// The picture's own bytes of a whole file: without its record and comments
// and the Ctrl-Z (and the NULs after it) that end the picture before them.
std::string_view picturebytes(std::string_view file, const std::optional<Sauce>& record);

// What a sound record says of the picture's width and colours.
RecordHints recordhints(const std::optional<Sauce>& record);

// Reads `data` as `format`, other than ANSI.
std::string readformat(Format format, std::string_view data, const RecordHints& h, Picture& p);

}  // namespace murvex
