// The menu screen as its artist drew it: the glyph layer, then a colour layer
// with one key per cell (legend below). drawmenu paints the status values, the
// mask box and the file panel's names over it.
#include "murvex/viewer/menuscreen.h"

#include "console/console.h"
#include "console/screenart.h"

namespace murvex {

namespace {

// Twenty-five strings, one for each text row from top to bottom; the first and last rows are
// empty. The status line, the mask box and the panel of full blocks are the places the menu's
// values are painted over later.
constexpr con::ArtLayer glyphs = {
    "",
    "          Speed +/- [10] ■ Filemask [M] ■ Browse [OFF] ■ Vga [--OFF--]",
    " █▀▀▀                                                                      ▀▀▀█",
    " ▓   █░  █░  ███░  ████░  █░  █░  ███░  ████░  █████░ █░     █████░  ███░     ▓",
    " ▓   █░  █░ █░  █░ █░  █░ █░ █░  █░  █░ █░  █░ █░     █░       █░   █░  █░    ▓",
    " ▒   █░  █░ █░  █░ █░  █░ █░█░   █░  █░ █░  █░ █░     █░       █░   █░        ▒",
    " ▒   █░  █░ █░  █░ ████░  ██░    █████░ █░  █░ ████░  █░       █░   █░        ▒",
    " ░    █░█░  █░  █░ █░█░   █░█░   █░  █░ █░  █░ █░     █░       █░   █░        ░",
    " ▒    █░█░  █░  █░ █░ █░  █░ █░  █░  █░ █░  █░ █░     █░       █░   █░  █░    ▒",
    " ▒     █░    ███░  █░  █░ █░  █░ █░  █░ ████░  █████░ █████░ █████░  ███░     ▒",
    " ▓                                                                            ▓",
    " ▓                ·  t h e   a r t - p a c k   v i e w e r  ·                 ▓",
    " █▄▄▄                          ∙[*.VRK        ]∙                           ▄▄▄█",
    " ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
    " ▒████████████████████████████████████████████████████████████████████████████▒",
    " ▓████████████████████████████████████████████████████████████████████████████▓",
    " ▒████████████████████████████████████████████████████████████████████████████▒",
    " ░████████████████████████████████████████████████████████████████████████████░",
    " ░████████████████████████████████████████████████████████████████████████████░",
    " ▒████████████████████████████████████████████████████████████████████████████▒",
    " ▓████████████████████████████████████████████████████████████████████████████▓",
    " ▒████████████████████████████████████████████████████████████████████████████▒",
    " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    " Code by Kestrel of Vorkadelic                  Screen by Marrow of Vorkadelic",
    "",
};

// Each character is a legend key for the glyph in the same row and column of glyphs, so an edit to
// one layer needs the matching edit in the other. Panel rows use P for the left border, p for the
// right border and g for the full blocks between, so the panel's body shows green on black.
constexpr con::ArtLayer colours = {
    "",
    "          YgddddYdYYdYYddddYgddddddddYddddYgddddddYYYddddYgdddYYYYYYYd",
    " YYgd                                                                      dgYY",
    " g   Yd  Yd  YYYd  YYYYd  Yd  Yd  YYYd  YYYYd  YYYYYd Yd     YYYYYd  YYYd     g",
    " g   Yd  Yd Yd  Yd Yd  Yd Yd Yd  Yd  Yd Yd  Yd Yd     Yd       Yd   Yd  Yd    g",
    " g   Gd  Gd Gd  Gd Gd  Gd GdGd   Gd  Gd Gd  Gd Gd     Gd       Gd   Gd        g",
    " d   Gd  Gd Gd  Gd GGGGd  GGd    GGGGGd Gd  Gd GGGGd  Gd       Gd   Gd        d",
    " d    gdgd  gd  gd gdgd   gdgd   gd  gd gd  gd gd     gd       gd   gd        d",
    " d    gdgd  gd  gd gd gd  gd gd  gd  gd gd  gd gd     gd       gd   gd  gd    d",
    " g     gd    gggd  gd  gd gd  gd gd  gd ggggd  gggggd gggggd gggggd  gggd     g",
    " g                                                                            g",
    " g                YddgddddddddddddddddddddddddddddddddddddddY                 g",
    " YYgd                          YdYYYYYYYYYYYYYdY                           dgYY",
    " YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",
    " Pggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggp",
    " Pggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggp",
    " Pggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggp",
    " Pggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggp",
    " Pggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggp",
    " Pggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggp",
    " Pggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggp",
    " Pggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggp",
    " dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
    " Ygdd Yg Ygddddd Yg Ygdddddddd                  Ygdddd Yg Ygdddd Yg Ygdddddddd",
    "",
};

// Each attribute is the text-mode byte, background times 16 plus foreground: 46 is 2×16+14, yellow
// on green, and 40 is 2×16+8, dark grey on green. Keys are case-sensitive, so g and G give
// different colours.
constexpr con::ColourKey legend[] = {
    {' ', 15},  // blank: white on black
    {'Y', 14},  // yellow
    {'g', 2},   // green
    {'G', 10},  // light green
    {'d', 8},   // dark grey
    {'P', 46},  // yellow on green
    {'p', 40},  // dark grey on green
};

}  // namespace

// Being constexpr, paint runs at compile time and the finished image is built into the program.
constexpr ScreenImage menuscreen_art = con::paint(glyphs, colours, legend);
// This copy is the object the header's extern declaration names; menuscreen_art, a constexpr
// variable at namespace scope, has internal linkage and cannot be reached from other files.
const ScreenImage menuscreen = menuscreen_art;

// Copies the whole image to offset 0 of the text page, replacing every row, so the status values,
// mask and names painted over the menu earlier are gone until they are painted again.
void showmenuscreen() { con::vramcopy(0, &menuscreen, sizeof menuscreen); }

}  // namespace murvex
