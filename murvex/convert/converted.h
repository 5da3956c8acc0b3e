// A picture as the converter commands draw it (--export's text mode, --cat
// and the gallery): read in its own format, or by the ANSI interpreter, into
// cells with the look they are drawn in (the file's width, iCE colours,
// palette, font and 24-bit colours), down to the last row anything was
// drawn on (under --sauce, taller where a sound SAUCE record says so). Files that are no text
// picture are refused, never read as ANSI.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "murvex/convert/options.h"
#include "murvex/formats/picture.h"
#include "murvex/formats/readfile.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

struct Converted {
    Format format = Format::ansi;
    std::vector<uint8_t> cells;  // rows of look.columns cells
    uint32_t rows = 0;
    con::TextLook look;
    // With `paced`: for each cell how many of the file's bytes had been
    // read when it was last written (ANSI), 0 for never.
    std::vector<uint32_t> written;
    // What the file is when it is no text picture ("a PNG image"), else empty.
    std::string other;
    // For the VGA modes, which read no cells of an ANSI file here: the
    // picture of another format as read, cells and all.
    Picture picture;
};

// Draws the picture read once in `file` with the options' look (what they
// set wins over the file's). 0 when done; else the exit code, with the
// reason in `why`: 1 for a picture its format refuses, 2 for a file that is
// no text picture. For the VGA modes, which draw ANSI themselves from the
// file's bytes, an ANSI file's cells are not read: `look` gives 80 columns
// without iCE colours, or under o.sauce what a sound record says; another
// format's picture is read into `picture`.
int loadconverted(const PictureFile& file, const ConvertOptions& o, Converted& out,
                  std::string& why, bool paced = false);
// The same for the file at `path`, read once first: 1 also for a file that
// cannot be read.
int loadconverted(const std::string& path, const ConvertOptions& o, Converted& out,
                  std::string& why, bool paced = false);

// The picture as --export, --cat and the gallery read it: under o.sauce the
// look its record gives taken into `o` first (a font it names and murvex
// lacks said in `note`), then loadconverted.
int readconverted(const PictureFile& file, ConvertOptions& o, Converted& out, std::string& why,
                  std::string& note, bool paced = false);
// The same for the file at `path`, read once first.
int readconverted(const std::string& path, ConvertOptions& o, Converted& out, std::string& why,
                  std::string& note, bool paced = false);

// The rows a picture of `drawn` rows, `columns` wide, is given: `drawn`, at
// least one; in the scene's reading a sound record's line count where it is
// more (rows added below, never a drawn row cut).
uint32_t convertedrows(const std::optional<Sauce>& record, uint32_t columns, uint32_t drawn,
                       Reading reading);

}  // namespace murvex
