// The form: the labels and empty fields the dialog fills in, inside the frame
// the closing screen shares.
#include "tolvane/look.h"
#include "tolvane/screens.h"

namespace tolvane {

namespace {

// Rows 0-3 stay empty and every label starts at column 20, clear of the frame's top-left corner
// that framed() draws under this art. The brackets must stand where formtable.cpp puts the fields:
// on Handle, the fifth row (screen row 5), 19 spaces, the 6 letters and 10 spaces put '[' at
// column 36, the 23 dots at 37-59 and ']' at 60, matching {5, 37, 59}. When select draws the area
// code field, its brackets at 36 and 40 replace the parentheses.
constexpr con::ArtLayer glyphs = {
    "",
    "",
    "",
    "",
    "                   Handle          [.......................]",
    "                   Real Name       [.......................]",
    "                   Your Area Code  [...]",
    "                   Affiliations    [.......................]",
    "                   Position Sought -",
    "                         ANSi Artist [ ]",
    "                         VGA Artist  [ ]",
    "                         LiT Artist  [ ]",
    "                         Courier     [ ]",
    "",
    "                   Do you currently run a BBS [ ]",
    "                   Name            [.......................]",
    "                   Number          (   )    -",
    "                   NUP             [.......................]",
    "                   Primary focus   [.......................]",
    "",
    "",
    "",
    "",
    "",
    "",
};

// Letters from look.h's legend, each under the glyph it colours: w is a grey label and d a dark
// grey frame. In "dWd" under a choice, the brackets are dark grey and the blank at column 39 is
// white, where position and sysop put their red Y.
constexpr con::ArtLayer colours = {
    "",
    "",
    "",
    "",
    "                   wwwwww          ddddddddddddddddddddddddd",
    "                   wwwwwwwww       ddddddddddddddddddddddddd",
    "                   wwwwwwwwwwwwww  ddddd",
    "                   wwwwwwwwwwww    ddddddddddddddddddddddddd",
    "                   wwwwwwwwwwwwwww d",
    "                         wwwwwwwwwww dWd",
    "                         wwwwwwwwww  dWd",
    "                         wwwwwwwwww  dWd",
    "                         wwwwwww     dWd",
    "",
    "                   wwwwwwwwwwwwwwwwwwwwwwwwww dWd",
    "                   wwww            ddddddddddddddddddddddddd",
    "                   wwwwww          dddddddddd",
    "                   www             ddddddddddddddddddddddddd",
    "                   wwwwwwwwwwwww   ddddddddddddddddddddddddd",
    "",
    "",
    "",
    "",
    "",
    "",
};

}  // namespace

// framed lays this art over the shared frame at compile time, so art that runs into the frame
// stops the build rather than drawing over it.
constexpr ScreenImage form_art = framed(glyphs, colours);
// APP is the picture screens.h exports; see(2) shows it.
const ScreenImage APP = form_art;

}  // namespace tolvane
