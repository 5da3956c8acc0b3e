// A name written as one word of a shell's command line, for a message that
// tells a person what to type: the quoting beside printable.h's making
// safe, whose escapes bash's $'...' reads back.
#pragma once

#include <string>
#include <string_view>

namespace con {

// A name as one word of a shell's command line: as it is where no byte of
// it means anything to a shell, else quoted ('...', or bash's $'...' where
// some byte would not show as itself).
std::string shell_word(std::string_view word);

}  // namespace con
