// The credits a pack's FILE_ID.DIZ states plainly, for a pack whose pieces
// carry no record: an artist or a group only where a line labels it so
// ("Artist: NAME", "Art by NAME", "Group: NAME"), never guessed from the
// words around. A DIZ is a stranger's text: a name is taken short, up to
// the first wide gap or drawing character, and one that says nothing is
// left out.
#pragma once

#include <string>
#include <string_view>

namespace murvex {

struct DizCredits {
    std::string author, group;  // as written, "" where none is stated
};

// From the DIZ's text as piecetext reads it (lines of UTF-8); the first of
// each stated.
DizCredits dizcredits(std::string_view text);

}  // namespace murvex
