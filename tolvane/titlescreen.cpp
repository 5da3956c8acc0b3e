// The title screen: the group's name in block letters, lit from above and
// fading from light red to red, with dark grey shadows; the artist's signature
// under the first word, and the prompt that starts the form.
#include "tolvane/look.h"
#include "tolvane/screens.h"

namespace tolvane {

namespace {

// Twenty-five rows, one per screen row, with no frame: the letters may take the top rows and the
// left edge, which the frame fills on the other two screens. The prompt on row 21 only shows
// words, because main's loop throws away every key until code 13 comes.
constexpr con::ArtLayer glyphs = {
    "",
    "        ██    ██  ▄██████▄  ███████▄  ██    ██",
    "        ▓▓░   ▓▓░ ▓▓░░░░▓▓░ ▓▓░░░░▓▓░ ▓▓░ ▄▓▀░░    ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "        ▒▒░   ▒▒░ ▒▒░   ▒▒░ ▒▒▒▒▒▒▒▀░ ▒▒▄▒▀░░░     ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "        ▀░▄  ▄░▀░ ░░░   ░░░ ░░░░▀░▄░░ ░░▀░▄░       ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "         ▀█▄▄█▀░░ ██░   ██░ ██░  ░██  ██░░▀█▄      ▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "          ░▀▀░░░  ▀▒▒▒▒▒▒▀░ ▒▒░   ▒▒░ ▒▒░  ░▒▒",
    "            ░░     ░░░░░░░░  ░░    ░░  ░░    ░░",
    "                                   · marrow ·",
    "                    ▄██████▄  ███████▄  ████████  ██        ██████  ▄██████▄",
    "  ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄  ▓▓░░░░▓▓░ ▓▓░░░░▓▓░ ▓▓░░░░░░░ ▓▓░        ░▓▓░░░ ▓▓░░░░▀▀░",
    "        ▄▄▄▄▄▄▄▄▄▄  ▒▒░   ▒▒░ ▒▒░   ▒▒░ ▒▒▒▒▒▒    ▒▒░         ▒▒░   ▒▒░    ░░",
    "    ▄▄▄▄▄▄▄▄▄▄▄▄▄▄  ░░░░░░░░░ ░░░   ░░░ ░░░░░░░   ░░░         ░░░   ░░░",
    "           ▄▄▄▄▄▄▄  ██░░░░██░ ██░   ██░ ██░       ██░         ██░   ██░   ▄▄",
    "                    ▒▒░   ▒▒░ ▒▒▒▒▒▒▒▀░ ▒▒▒▒▒▒▒▒  ▒▒▒▒▒▒▒▒  ▒▒▒▒▒▒  ▀▒▒▒▒▒▒▀░",
    "                     ░░    ░░  ░░░░░░░░  ░░░░░░░░  ░░░░░░░░  ░░░░░░  ░░░░░░░░",
    "",
    "         m e m b e r s h i p   a p p l i c a t i o n   g e n e r a t o r",
    "",
    "    ░▒▓▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▓▒░",
    "         hit [ enter ] to continue",
    "",
    "",
    "",
    "",
};

// Letters from look.h's legend, each under the glyph it colours, so a glyph moved in one layer
// must be moved in the other. The prompt row shows this: under "hit [ enter ]" the d's make the
// words dark grey, and the r at column 14 makes '[' red, as the r at 22 does for ']'. Rows of each
// letter run from L rims through s and r to g at the foot, which gives the fade from light red to
// red.
constexpr con::ArtLayer colours = {
    "",
    "        LL    LL  LLLLLLLL  LLLLLLLL  LL    LL",
    "        ssd   ssd ssddddssd ssddddssd ssd LsLdd    LLLLLLLLLLLrrrrrrrrrrrddddd",
    "        ssd   ssd ssd   ssd sssssssLd ssLsLddd     LLLLLLLLLrrrrrrrrdddd",
    "        rsr  rsrd ssd   ssd ssddrsrdd ssrsrd       LLLLLLLLLLrrrrrrrrrrddddd",
    "         rrrrrrdd rrd   rrd rrd  drr  rrddrrr      LLLLLLrrrrrrdd",
    "          drrddd  rggggggrd ggd   ggd ggd  dgg",
    "            dd     dddddddd  dd    dd  dd    dd",
    "                                   dddddddddd",
    "                    LLLLLLLL  LLLLLLLL  LLLLLLLL  LL        LLLLLL  LLLLLLLL",
    "  ddddrrrrrrLLLLLL  ssddddssd ssddddssd ssddddddd ssd        dssddd ssddddLLd",
    "        ddrrrrLLLL  ssd   ssd ssd   ssd ssssss    ssd         ssd   ssd    dd",
    "    dddrrrrrrLLLLL  ssssssssd ssd   ssd ssddddd   ssd         ssd   ssd",
    "           ddrrrLL  rrddddrrd rrd   rrd rrd       rrd         rrd   rrd   rr",
    "                    ggd   ggd gggggggrd gggggggg  gggggggg  gggggg  rggggggrd",
    "                     dd    dd  dddddddd  dddddddd  dddddddd  dddddd  dddddddd",
    "",
    "         rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "",
    "    drrdddddddrrrrrrrrrrrrrrLLLLLLLLLLLLLLLLLLLLLLLLLLLLrrrrrrrrrrrrrrdddddddrrd",
    "         ddddrdddddddrdddddddddddd",
    "",
    "",
    "",
    "",
};

}  // namespace

// painted puts the art on the blank page in the legend's colours; unlike the form and the closing
// screen, the title gets no frame.
constexpr ScreenImage title_art = painted(glyphs, colours);
// TITLE is the picture see(1) shows.
const ScreenImage TITLE = title_art;

}  // namespace tolvane
