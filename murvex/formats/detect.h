// What a file in a pack is, before it is drawn: a picture in one of the
// formats murvex reads, or something no picture (an image, a RIPscrip
// file, a program, a tracker module), which is never read as text. Told by
// the SAUCE record's data and file type where the record is sound, else by
// a signature at the start, else by the name's ending; what none of them
// names is ANSI. The group's own .VRK files are ANSI whatever else they say.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "murvex/formats/picture.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

struct Detected {
    Format format = Format::ansi;
    // What the file is when it is no picture ("a PNG image"); empty for a picture.
    std::string other;
};

// `head` is the file's first bytes (at least the first 1084 where it has
// them), `name` its name.
Detected detect(std::string_view head, const std::optional<Sauce>& record, std::string_view name);

// The endings, with their dot and in lower case, by which a name says a
// format other than ANSI (".xb"): what the shell's completion offers too.
std::vector<std::string_view> formatendings();

// How many of the first bytes detect looks at.
inline constexpr std::size_t detecthead = 1084;

// Whether the record is sound enough for its type to be believed.
bool soundtype(const Sauce& s);

}  // namespace murvex
