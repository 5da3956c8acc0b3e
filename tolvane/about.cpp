// What `tolvane --help` and `tolvane --version` say.
#include "tolvane/program.h"

const con::ProgramInfo tolvane::program = {
    "tolvane",
    VORK_VERSION,
    "Usage: tolvane\n"
    "The Vorkadelic membership application generator. Takes the applicant\n"
    "through the group's form and writes the answers, key by key as they are\n"
    "typed, to VORKAAPP.TXT in the current directory (an old one is replaced;\n"
    "a link, a FIFO or anything else but an ordinary file there is left alone).\n"
    "\n"
    "Keys:\n"
    "  Enter        leave the title screen; end a text field\n"
    "  Backspace    take back the last character of a text field\n"
    "  Up Down      move between the positions (P and H do the same);\n"
    "               Enter, Space, ; or O choose\n"
    "  Y            yes, I run a board (any other key: no)\n"
    "A text field also ends with the next key once it is full; that key is lost.\n"
    "\n"
    "Environment:\n"
    "  VORK_DISPLAY=terminal|window|headless   what shows the screen (terminal)\n"
    "  VORK_KEYS=FILE        take keys from a key script\n"
    "  VORK_SNAPSHOTS=DIR    write the screen to DIR at every key and at the end\n"
    "  VORK_COLORS=24bit|256|16   the terminal's colours, if detection is wrong\n"
    "\n"
    "Exit status: 0 when the application was written, 1 when VORKAAPP.TXT could\n"
    "not be created or written (the form says why) or standard output failed.\n"
    "tolvane takes no arguments besides --help (-h) and --version (-V).\n",
};
