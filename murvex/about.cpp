// What `murvex --help` and `murvex --version` say, and the commands murvex
// runs instead of the viewer.
#include "murvex/convert/commands.h"
#include "murvex/gallery/gallery.h"
#include "murvex/maskedit.h"
#include "murvex/program.h"

namespace {

// Each entry pairs a first argument with the function that runs in place of the viewer. These four
// are the commands the usage text below lists. The {nullptr, nullptr} pair closes the table, so it
// is read without a count, as the nullptr closes `modes`. A new command needs its entry here,
// above that pair, and its lines in the help text.
constexpr con::ProgramCommand commands[] = {
    {"--export", murvex::exportcommand},
    {"--cat", murvex::catcommand},
    {"--info", murvex::infocommand},
    {"--gallery", murvex::gallerycommand},
    {nullptr, nullptr},
};

// The viewers by the number the menu's V setting gives them.
constexpr const char* modes[] = {"text", "320", "640", nullptr};

// The fields are given in order with no names: the mask length, the table of bytes a mask may
// hold, the viewer names, then the flag that turns on --sauce. Reordering them or adding one to
// con::StartOptions would shift every value after it. Because `start` is constexpr, each value,
// the lambda's table included, must be computable during compilation.
constexpr con::StartOptions start = {
    murvex::masklength,
    [] {
        // The `{}` value-initialises the array, so every one of its 256 entries starts false
        // before the loop sets it.
        std::array<bool, 256> typable{};
        // `b` runs from 0 to 255, so every byte value gets the answer murvex::maskchar gives for
        // it, and no entry is left at its starting value. maskchar must be usable in a constant
        // expression, or `start` would not compile.
        for (int b = 0; b < 256; ++b) typable[b] = murvex::maskchar(b);
        // The lambda is called at once (the `()` after its body), so the field holds the finished
        // table, not the lambda.
        return typable;
    }(),
    modes,
    true,  // --sauce
};

}  // namespace

// The fields, in order: the program's name, its version from the VORK_VERSION macro, the help
// text, the command table, a flag that the program takes a directory, archive or picture, and the
// start options. The help text is one string built from adjacent literals joined by the compiler,
// so each line needs its own "\n". `commands` and `start` live in the unnamed namespace with
// static storage, so the pointer to each stays valid for the whole run.
const con::ProgramInfo murvex::program = {
    "murvex",
    VORK_VERSION,
    "Usage: murvex [--mask MASK] [--mode text|320|640] [--sauce]\n"
    "              [DIRECTORY | ARCHIVE | PICTURE | DIRECTORY NAME | ARCHIVE NAME\n"
    "               | DIRECTORY FOLDER | ARCHIVE FOLDER]\n"
    "       murvex --export OUT.png [--mode text|320|640] [--scale N] PICTURE\n"
    "              [--columns N] [--ice] [--font F] [--spacing 8|9] [--aspect]\n"
    "              [--sauce] [--lf newline|feed]\n"
    "       murvex --cat [--columns N] [--ice] [--sauce] [--baud N]\n"
    "              [--lf newline|feed] PICTURE\n"
    "       murvex --info PICTURE...\n"
    "       murvex --gallery [--jobs N] [--mask MASK] [--no-sauce] [--site-url URL]\n"
    "              OUTDIR PACK...\n"
    "The Vorkadelic art-pack viewer. Lists the ANSI art files of the current\n"
    "directory that match a DOS wildcard mask (*.VRK at start) and shows the\n"
    "chosen one in 80x25 colour text mode or in the VGA 320x200 or 640x480 views.\n"
    "\n"
    "Commands (each first on the line; without one, the menu on the screen):\n"
    "  --export    one picture as a PNG image, as a viewer shows it\n"
    "  --cat       one picture on standard output, for a terminal to show\n"
    "  --info      the format and SAUCE record of each picture named\n"
    "  --gallery   a web page of thumbnails for each art pack, in OUTDIR\n"
    "  --help, -h  this text\n"
    "  --version, -V   the version\n"
    "\n"
    "  DIRECTORY   run in it, as if started there\n"
    "  ARCHIVE     a ZIP, 7z, RAR, LHA, tar.gz... pack: its files are the current\n"
    "              directory, read-only (its one top folder, if it holds nothing\n"
    "              else). Nothing is unpacked to disk. Files that cannot be read\n"
    "              are named on standard error at the end; at most 65,536\n"
    "              entries, 1 MiB a file and 32 MiB in all are read.\n"
    "              A directory or archive with no *.VRK file starts with *.*.\n"
    "  PICTURE     a file that is no archive: shown at once, then the menu of its\n"
    "              directory with its DOS name as the mask\n"
    "  DIRECTORY NAME, ARCHIVE NAME   the same for the file NAME in it (the name\n"
    "              it has there, or the DOS name the menu lists it under)\n"
    "  DIRECTORY FOLDER, ARCHIVE FOLDER   run in that folder inside it (ART, or\n"
    "              ART/SUB; case ignored; never .. nor a link). Folders left out\n"
    "              are named at the end with the command that shows each\n"
    "  --mask MASK   the mask to start with, such as *.ANS: as M takes it\n"
    "  --mode text|320|640   the viewer to start with, as V sets it (text)\n"
    "  --sauce     show each picture as its SAUCE record asks (its width, iCE\n"
    "              colours); without it a record changes nothing, as in DOS\n"
    "  -- NAME     a name that begins with a dash\n"
    "\n"
    "As a converter, with no terminal or display needed:\n"
    "  (PICTURE may be PACK NAME: the picture NAME in a directory or archive, as\n"
    "  the viewer finds it; a pack alone is refused, named, exit code 2)\n"
    "  --export OUT.png PICTURE   the picture as a PNG image, as a viewer shows it\n"
    "      --mode text   (default) the text view: 720 pixels wide, 16 a row, down\n"
    "                    to the last row drawn on; blinking as an animated PNG\n"
    "      --mode 320    the 320x200 view's picture, 2 pixels a column, 3 a row\n"
    "      --mode 640    the 640x480 view's picture, 3 pixels a column, 5 a row\n"
    "      --scale N     every pixel N times larger, 1 to 8\n"
    "    OUT.png - writes to standard output when that is no terminal. A file\n"
    "    already there is replaced only when it is a PNG file, never the picture;\n"
    "    an image of more than 128 million pixels is refused (exit code 2).\n"
    "    For art made for other screens, in text mode only (refused with 320, 640),\n"
    "    but --sauce:\n"
    "      --columns N   read it on a grid N columns wide, 1 to 65535 (80): wrapping,\n"
    "                    cursor moves and the right edge at N; 2500 rows up to 80\n"
    "                    columns, 2 million cells when wider (4993 rows at 420)\n"
    "      --ice         the blink bit selects bright backgrounds; nothing blinks\n"
    "      --font F      vga (8x16, the default), vga50 (8x8) or ega (8x14), in\n"
    "                    code page 437; with a code page, vga-850, ega-857...\n"
    "                    (737, 850, 855, 857, 860, 861, 863, 865, 866, where the\n"
    "                    build has them); a SAUCE font name (\"IBM VGA 850\",\n"
    "                    \"Amiga Topaz 2+\"); or ps2-rom, the IBM PS/2 ROM's own\n"
    "                    8x16 design\n"
    "      --spacing 8|9 dots a letter: 9 (the default, the line-drawing codes\n"
    "                    C0-DF joined into the ninth) or 8\n"
    "      --aspect      stretched as a CRT showed it at 4:3: every 20 pixel rows\n"
    "                    made 27 by repeating rows (400 become 540)\n"
    "      --sauce       each of these the picture's SAUCE record gives, where no\n"
    "                    option says otherwise, the aspect flag too (a spacing\n"
    "                    not given: 8; an unknown font: vga, and a line on\n"
    "                    standard error); with 320 and 640, its width and iCE\n"
    "                    colours\n"
    "    Without --sauce a SAUCE record changes nothing, as in DOS: 80 columns,\n"
    "    blinking. A picture is read in its own format (BIN, XBin, ADF, IDF,\n"
    "    TundraDraw, PCBoard, Avatar, else ANSI), known by its SAUCE record,\n"
    "    signature or name, down to the last row drawn on (a record's larger line\n"
    "    count adds rows under --sauce, never cuts one); an image, program,\n"
    "    RIPscrip file or tracker module is refused (exit code 2).\n"
    "      --lf newline|feed   an LF as a new line or a line feed alone (the\n"
    "                    default: a new line in a file with no CR)\n"
    "  --cat PICTURE   the picture on standard output for a terminal to show, in\n"
    "                  its colours (VORK_COLORS below) and glyphs, row by row;\n"
    "                  takes --columns, --ice, --sauce and --lf too\n"
    "      --baud N      written out as the picture would have come over a modem\n"
    "                    at N bits a second (300 to 115200), ending the same\n"
    "  --info PICTURE...   each picture's format and its SAUCE record, the credits\n"
    "                  and settings published art carries after its end: title,\n"
    "                  author, group, date, type, width, iCE colours, letter\n"
    "                  spacing, aspect, font (and the one --sauce draws in) and\n"
    "                  comments, with what in it is malformed (and so unused);\n"
    "                  \"no SAUCE record\" where there is none. A picture that\n"
    "                  cannot be read is named on standard error, the rest told.\n"
    "  --gallery OUTDIR PACK...   web pages of the packs: each picture drawn as\n"
    "                  --export --sauce draws it, under its own name, with a page\n"
    "                  of its own, a pack's folders too (8 deep, each picture\n"
    "                  named FOLDER/NAME); images shown, other files listed; the\n"
    "                  front page lists every pack in OUTDIR. OUTDIR is new, empty\n"
    "                  or a gallery, whose record names what it may replace (else\n"
    "                  exit code 2); a file that is no scene art or true image\n"
    "                  is published as .bin. Options before the first pack; an\n"
    "                  OUTDIR beginning with - is given as ./-NAME.\n"
    "      --jobs N      N copies convert at once, 1 to 256 (the cores)\n"
    "      --mask MASK   the pictures to show (*.VrK, else *.*)\n"
    "      --no-sauce    draw every picture the plain 80-column way\n"
    "      --site-url URL  the gallery's http(s) address: its sitemap, absolute\n"
    "                    images in its pages' metadata\n"
    "  An unreadable picture or output ends it with exit code 1.\n"
    "  Examples:\n"
    "    murvex --export journey.png --mode 640 --scale 2 JOURNEY.VRK\n"
    "    murvex --cat WELCOME.VRK > banner.txt\n"
    "    murvex --cat --baud 2400 WELCOME.VRK\n"
    "    murvex --export wide.png --sauce WIDE.ANS\n"
    "    murvex --info *.ANS\n"
    "    murvex --gallery --jobs 2 site art packs/*.zip\n"
    "\n"
    "Menu keys:\n"
    "  + -      scroll-in speed of the text view (0 slowest .. 20 fastest)\n"
    "  B        browse: pictures start at their top instead of scrolling in\n"
    "  V        viewer: text mode, VGA 320x200, VGA 640x480\n"
    "  M        type a new file mask, such as *.ANS, then Enter\n"
    "  arrows   move the selection;  Enter  show the picture;  Esc  quit\n"
    "In a picture: arrows, PgUp, PgDn, Home and End scroll (in text mode Left and\n"
    "Right pan a picture wider than 80 columns); Esc or Enter go back.\n"
    "\n"
    "Environment:\n"
    "  VORK_DISPLAY=terminal|window|headless   what shows the screen (terminal)\n"
    "  VORK_KEYS=FILE        take keys from a key script\n"
    "  VORK_SNAPSHOTS=DIR    write the screen to DIR at every key and at the end\n"
    "  VORK_MEMORY=BYTES     refuse larger memory requests, as on a small PC\n"
    "  VORK_COLORS=24bit|256|16   the terminal's colours, if detection is wrong\n"
    "  VORK_GRAPHICS=blocks|kitty|sixel   how the terminal shows the VGA views\n"
    "  VORK_FONT=vga|ps2-rom   the window's and snapshots' 8x16 design (vga)\n"
    "  VORK_BAUD=300..115200   the text view, browse off, draws a picture as its\n"
    "                        bytes arrive at this many bits a second; a key ends it\n"
    "\n"
    "Exit status: 0 after Esc in the menu or a command done, 1 when a picture\n"
    "cannot be opened or read or the output not written, 2 for a path that\n"
    "cannot be entered, a damaged archive, a mask murvex would not take, or\n"
    "arguments a command refuses.\n",
    commands,
    true,  // takes a directory, an archive or a picture to run in
    &start,
};
