// Text from outside the program (a setting's value, a key script's token, a
// file name) made safe to quote in a message for the terminal: control bytes
// would be obeyed by the terminal instead of shown.
#pragma once

#include <string>
#include <string_view>

namespace con {

// The text with every control byte (C0, DEL, C1 raw or as UTF-8), every byte
// that is no part of well-formed UTF-8, and the backslash itself written as
// \xHH (the backslash as \\). Printable ASCII and other UTF-8 characters stay.
// A text longer than `limit` bytes is cut there (at a character's start) and
// "..." follows.
std::string printable(std::string_view text, std::size_t limit = std::string_view::npos);

}  // namespace con
