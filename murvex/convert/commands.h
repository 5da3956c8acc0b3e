// murvex's one-shot commands, run instead of the viewer on the headless PC:
// a picture written to a PNG file as one of the viewers shows it, or printed
// for a terminal. Each takes the arguments after its option and returns the
// exit code: 0 done, 1 when the picture cannot be read or the output not
// written, 2 for arguments that make no sense, an output file that is no PNG
// file or is the picture itself, or an image larger than an export may be;
// the reason goes to standard error.
#pragma once

#include <string>
#include <vector>

namespace murvex {

// Where PICTURE stands, PACK NAME takes a picture inside a directory or
// archive (convert/source.h); a pack given as PICTURE is refused by name.
//
// --export OUT.png [--mode text|320|640] [--scale N] [--columns N] [--ice]
//          [--font F] [--spacing 8|9] [--aspect] [--sauce] PICTURE
// --export OUTDIR/ [the same options] PICTURE...: each picture into the
// folder as NAME.png (convert/outnames.h), the others still made where
// one fails.
int exportcommand(const std::vector<std::string>& args);

// --cat [--columns N] [--ice] [--sauce] [--width N] PICTURE...: each
// picture in turn, cut at the terminal's width (convert/catcut.h).
int catcommand(const std::vector<std::string>& args);

// --list PACK: the pack's folders and files, a path a line.
int listcommand(const std::vector<std::string>& args);

// --info PICTURE...: each picture's SAUCE record, "no SAUCE record" where it
// has none; a pack takes the operand after it as a picture's name in it.
// 1 (2 for a pack given alone) when any picture could not be read, the
// others still told.
int infocommand(const std::vector<std::string>& args);

}  // namespace murvex
