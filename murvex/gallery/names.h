// Names from outside the gallery (a pack's file name, a DOS name, a SAUCE
// title) made safe for it: as text on a page, escaped so that no markup and
// no control byte comes through; as a file name in the output folder, made
// of a few plain characters, never a path, and never one given out twice.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace murvex {

// The text for an HTML page: <, >, &, " and ' as character references,
// every control character (C0, DEL, C1) and every byte that is no part of
// well-formed UTF-8 written out as \xHH.
std::string htmltext(std::string_view utf8);

// A name for a file or folder: ASCII letters (made lower-case), digits, '-',
// '_' and '.' kept, every other byte a '_', no leading dot, at most 64
// bytes, never empty.
std::string safename(std::string_view name);

// The names given out in one folder: each new one safe and unlike any given
// before (case ignored), made so by "-2", "-3"... before its extension, the
// stem shortened to leave the name within safename's length.
class NameSet {
public:
    // Names never given, case ignored: those the gallery keeps for itself.
    void reserve(const std::string& name);
    std::string take(std::string_view wanted);

private:
    std::set<std::string> taken_;
};

}  // namespace murvex
