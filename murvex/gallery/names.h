// Names from outside the gallery (a pack's file name, a DOS name, a SAUCE
// title) made safe for it: as text on a page, escaped so that no markup and
// no control byte comes through; as a name in the output folder, made of a
// few plain characters with no dot, never a path, never one given out twice.
// The gallery adds the one extension a file has itself: a server that maps
// every extension of a name ("a.php.png" runs as PHP on many) finds one.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace murvex {

// The text for an HTML page: <, >, &, " and ' as character references,
// every control character (C0, DEL, C1), every bidirectional format
// character and every byte that is no part of well-formed UTF-8 written out
// as \xHH, byte by byte, as messages write them (con::printablename).
std::string htmltext(std::string_view utf8);

// A name a pack gives a file, as text: its bytes as they are where they are
// well-formed UTF-8 (a Linux name's), else code page 437 (an old archive's),
// each byte its glyph as con::cp437text has it.
std::string nametext(std::string_view name);

// The name a browser saves a file under (a link's download attribute, which
// a server may pass on in a header): the last part of `name` (UTF-8), with
// every quote, backslash, separator, character Windows refuses in a name,
// control and character messages write out made a '_', and a leading dot
// too, so that it is never a dot file; "download" where nothing is left.
// Text still to be escaped for the page.
std::string downloadname(std::string_view name);

// A name for a folder, or a file's before its extension: ASCII letters (made
// lower-case), digits, '-' and '_' kept, every other byte (the dot too) a
// '_', at most 64 bytes, never empty.
std::string safename(std::string_view name);

// The names given out in one folder: each new one safe and unlike any given
// before, and unlike any `busy` says is another's, made so by "-2", "-3"...
// at its end, the name shortened to leave it within safename's length. Each
// family of names that fold together goes on from the number it reached:
// thousands of them cost no more than thousands of names.
class NameSet {
public:
    std::string take(std::string_view wanted,
                     const std::function<bool(const std::string&)>& busy = nullptr);
    // A name given out already (one a folder keeps from before).
    void hold(const std::string& name) { taken_.insert(name); }

private:
    std::set<std::string> taken_;
    std::map<std::string, unsigned> next_;
};

}  // namespace murvex
