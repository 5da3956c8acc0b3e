// Short DOS names for Linux file names: the name itself when it fits 8.3, or
// the basis of a NAME~N.EXT alias made the way long-name DOS systems make it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace con {

// Characters a DOS name may hold besides letters and digits: a few marks,
// and the bytes of code page 437's upper half (an old pack's "CAF\x90.VRK").
bool dos_char(unsigned char c);

// The upper-case DOS name of a file whose name fits 8.3 as it stands: 1 to 8
// allowed characters, optionally a dot and 1 to 3 more. Nothing otherwise; a
// UTF-8 character (a Linux name's) is not a code page byte, and never fits.
std::optional<std::string> fit_83(std::string_view name);

// What an alias is built from: the name without spaces, leading dots and all
// dots but the last, upper case, every character DOS does not allow (a UTF-8
// sequence counts as one) turned into '_'; the extension cut to 3.
struct AliasBasis {
    std::string base;
    std::string ext;
};
AliasBasis alias_basis(std::string_view name);

// The n-th alias of a basis: as much of the base as leaves room for "~n"
// (six characters for n below 10), then "~n" and the extension.
std::string make_alias(const AliasBasis& basis, unsigned n);

}  // namespace con
