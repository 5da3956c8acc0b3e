// The pictures a converter command's operands name, one after another: each
// a file alone, or a pack (a directory or archive) and then the name of a
// picture in it, as --info has always read them. A pack is entered only
// while its picture is worked on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "murvex/convert/source.h"

namespace murvex {

// Takes a command without options' operands from `args` into `out`, "--"
// ending any option: empty, or the usage fault that names an option given.
std::string plainoperands(const std::vector<std::string>& args, const std::string& command,
                          std::vector<std::string>& out);

// What is done with one picture found: given it, the operand that named it
// (the pack, for one inside a pack) and the name in the pack ("" for a file
// alone); the exit code.
using PictureWork = std::function<int(const PictureSource& source, const std::string& operand,
                                      const std::string& name)>;

// Runs `work` on each picture `operands` name, in order, the pack left after
// each; a picture that cannot be found is named on standard error (findsource,
// `command` its hint) and the others still done. The highest exit code.
int eachpicture(const std::string& command, const std::vector<std::string>& operands,
                const PictureWork& work);

}  // namespace murvex
