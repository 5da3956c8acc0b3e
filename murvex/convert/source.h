// The picture a converter command reads: a file named alone (PICTURE), or a
// picture inside a pack (PACK NAME), told apart and found as the viewer's
// start tells and finds them (`murvex PACK NAME`). A pack named alone is
// refused by name, with the command that converts a picture inside it; an
// archive the viewer would not read is refused with its reason. Neither is
// ever drawn as if its bytes were a picture.
#pragma once

#include <optional>
#include <string>

#include "console/host.h"

namespace murvex {

struct PictureSource {
    // What the console's files open: the file named, or the picture's DOS
    // name in the pack now entered.
    std::string path;
    // How messages and --info name it: the file, or "PACK: NAME".
    std::string name;
};

// What a start in `operand` takes it for (con::enterpack): a pack is
// entered now.
struct Operand {
    con::Place place = con::Place::picture;
    std::string what;  // the pack's kind, or why not
};
Operand lookat(const std::string& operand);

// Finds the picture `operand` (looked at as `looked`) names alone, or with `name` the picture
// `name` inside the pack `operand`. `command` is the command line's start
// that takes PACK NAME, for the hint ("--export OUT", "--cat", "--info").
// 0 when found (a picture that cannot be opened is left for its reading to
// report); else the exit code, the reason told on standard error: 2 for a
// pack or refused archive named alone and for a picture named as a pack, 1
// for a pack that cannot be read or holds no such picture.
int findsource(const std::string& command, const std::string& operand, const Operand& looked,
               const std::optional<std::string>& name, PictureSource& out);

}  // namespace murvex
