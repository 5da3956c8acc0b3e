// DOS wildcards: a pattern is read as an 8-character name and a 3-character
// extension, as DOS's own directory search reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace con {

// True when a DOS name matches the pattern. '*' fills the rest of its part
// with '?' (what follows it in that part is ignored), and '?' matches any
// character or the blank padding. Case is ignored. An empty pattern, one that
// names a path, and one with more than one dot match nothing.
bool dos_match(std::string_view pattern, std::string_view dosname);

// The one DOS name a pattern without wildcards matches ("art.vrk" gives
// "ART.VRK", "TOOLONGNAME.TEXT" gives "TOOLONGN.TEX"); nothing for a pattern
// with wildcards or one that matches no name at all.
std::optional<std::string> dos_exact(std::string_view pattern);

}  // namespace con
