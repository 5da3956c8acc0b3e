// Who made a piece, as the gallery's ways in match it: a name folded so that
// one artist or group written two ways ("Fire & Ice", "FIRE AND ICE",
// "fire&ice") is one, and an author field naming several artists ("a & b",
// "a/b", "a, b") taken apart, each name as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace murvex {

// The name as matched: ASCII letters lower-case, white space dropped, "&"
// read as "and"; any other byte as it is. Empty for a name of white space.
std::string foldname(std::string_view name);

// Each artist an author field names, trimmed, as written; none for an empty
// field.
std::vector<std::string> authors(std::string_view field);

}  // namespace murvex
