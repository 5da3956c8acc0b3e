// Text from outside the program (a setting's value, a key script's token, a
// file name) made safe to quote in a message for the terminal: control bytes
// would be obeyed by the terminal instead of shown.
#pragma once

#include <string>
#include <string_view>

namespace con {

// The text with every control byte (C0, DEL, C1 raw or as UTF-8), every byte
// of a bidirectional format character (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069: they would show the text around them turned
// round, a name read as another), every byte that is no part of well-formed
// UTF-8, and the backslash itself written as \xHH (the backslash as \\).
// Printable ASCII and other UTF-8 characters stay. The one rule for
// messages, --info and (through con::printablename) the gallery's pages.
// A text longer than `limit` bytes is cut there (at a character's start) and
// "..." follows.
std::string printable(std::string_view text, std::size_t limit = std::string_view::npos);

}  // namespace con
