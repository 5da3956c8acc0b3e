// What `murvex --help` and `murvex --version` say.
#include "console/run/program.h"

extern const con::ProgramInfo vork_program = {
    "murvex",
    VORK_VERSION,
    "Usage: murvex\n"
    "The Vorkadelic art-pack viewer. Lists the ANSI art files of the current\n"
    "directory that match a DOS wildcard mask (*.VRK at start) and shows the\n"
    "chosen one in 80x25 colour text mode or in the VGA 320x200 or 640x480 views.\n"
    "\n"
    "Menu keys:\n"
    "  + -      scroll-in speed of the text view (0 slowest .. 20 fastest)\n"
    "  B        browse: pictures start at their top instead of scrolling in\n"
    "  V        viewer: text mode, VGA 320x200, VGA 640x480\n"
    "  M        type a new file mask, such as *.ANS, then Enter\n"
    "  arrows   move the selection;  Enter  show the picture;  Esc  quit\n"
    "In a picture: arrows, PgUp, PgDn, Home and End scroll; Esc or Enter go back.\n"
    "\n"
    "Environment:\n"
    "  VORK_DISPLAY=terminal|window|headless   what shows the screen (terminal)\n"
    "  VORK_KEYS=FILE        take keys from a key script\n"
    "  VORK_SNAPSHOTS=DIR    write the screen to DIR at every key and at the end\n"
    "  VORK_MEMORY=BYTES     refuse larger memory requests, as on a small PC\n"
    "  VORK_COLORS=24bit|256|16   the terminal's colours, if detection is wrong\n"
    "\n"
    "murvex takes no arguments besides --help and --version.\n",
};
