// The options of murvex's converter commands as the command line gives
// them: which viewer's rules and how large for --export, and for a picture
// made for another screen, how it is read and drawn (its width, iCE colours,
// font and letter spacing, or those its SAUCE record names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "murvex/convert/picture.h"

namespace murvex {

// How an LF is read: as a new line (back to the first column too), as a
// line feed alone, or as the file says: a new line in a file of Unix line
// ends (no CR, an LF at least).
enum class LfRule { byfile, newline, feed };

struct ConvertOptions {
    Viewer viewer = Viewer::text;
    int scale = 1;
    con::TextLook look;
    bool sauce = false;  // take what the options leave unsaid from the record
    unsigned baud = 0;   // --cat's modem pace in bits a second, 0 for none
    uint32_t width = 0;  // --cat's cut, in columns; 0 for the terminal's, if any
    LfRule lf = LfRule::byfile;
    unsigned jobs = 0;  // --gallery's workers, 0 for as many as the cores
    std::string mask;   // --gallery's file mask, "" for the default
    // --gallery's address on the web, ending in '/', "" where not given.
    std::string siteurl;
    // Which parts of the look the command line set: they win over the record.
    bool columnsset = false, iceset = false, fontset = false, spacingset = false, aspectset = false;
    // The operands, in order: the pictures, each a file or a pack and a
    // picture's name in it (--export OUT.png takes one).
    std::vector<std::string> pictures;
};

enum class ConvertCommand { exportpng, cat, gallery };

// Reads the options and operands of `args` from `first` on: "--" ends the
// options, and an option's value follows it or an "=". The empty string when
// they make sense for the command, else the usage error to report.
// --gallery's operands are its folder and then the packs: its options come
// before the first pack, and a folder whose name begins with '-' is refused
// as a mistyped option would be. It reads the record's look unless told
// --no-sauce.
std::string readoptions(const std::vector<std::string>& args, std::size_t first,
                        ConvertCommand command, ConvertOptions& out);

}  // namespace murvex
