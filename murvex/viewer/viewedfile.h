// What a viewer is to show of the selected file, found in one reading of
// it through the PC's files (formats/readfile.h): no text picture (an
// image, a RIPscrip file, a program, a module: never read as ANSI), ANSI as
// the viewers have always read it (in the scene's reading, with what a
// sound SAUCE record says of its width and iCE colours), or the cells of a
// picture in another format, read whole by that format's reader. The whole
// file is kept only up to the viewer's own limit; ANSI needs just its first
// bytes and its record.
#pragma once

#include <cstdint>
#include <string>

#include "murvex/formats/picture.h"
#include "murvex/formats/readfile.h"

namespace murvex {

enum class Shown : uint8_t {
    notext,      // no text picture: `what` says what it is ("a PNG image")
    unreadable,  // a picture in another format its reader refused: `what` says why
    ansi,        // read by the interpreter, as ever
    cells,       // `picture` holds it, read in its own format
};

struct ViewedFile {
    Shown shown = Shown::ansi;
    Format format = Format::ansi;  // the format the file is in, where it is a picture
    std::string what;
    // ANSI: 80 columns and no iCE colours, or in the scene's reading the
    // width a sound record gives (up to 65,535; a viewer's grid takes at
    // most 255) and its iCE flag. A viewer reads the picture wider only
    // where it can show more.
    uint32_t columns = 80;
    bool ice = false;
    Picture picture;  // Shown::cells
};

// Reads the file `name` (a DOS name in the current directory) once. A file
// of another format longer than `maxbytes` is not read into cells: it is
// unreadable, too big for the viewer. A file that cannot be opened or read
// ends the program as every viewer's pass does (openpicture.h).
ViewedFile readviewed(const char* name, uint32_t maxbytes, Reading reading);

// The viewers' reading: the DOS program's, or the scene's when the run was
// started with --sauce.
Reading viewreading();

// The one line a viewer shows for a file it does not draw: "a PNG image, not
// a text picture", or why the format's reader refused it.
std::string viewednotice(const ViewedFile& v);

// For a file a viewer does not draw: its line under the banner, cut to the
// 79 columns a line of the text screen holds, a key, and back to the menu.
// True when it was turned down so; false for a picture to draw.
bool refuseundrawn(const ViewedFile& v);

}  // namespace murvex
