// A SAUCE record's fields as people read them, one label and value a field,
// in the order --info lists them: the text converted from code page 437 with
// its control bytes written out, a field the type does not use left out,
// each comment line and each fault a field of its own. --info prints them;
// the gallery's piece pages show them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "murvex/sauce/sauce.h"

namespace murvex {

using SauceFields = std::vector<std::pair<std::string, std::string>>;

SauceFields saucefields(const Sauce& s);

}  // namespace murvex
