// The terminal's window title while a picture is shown: the picture's name
// and its pack made safe to stand inside the string that sets the title, and
// the sequences that keep the title the terminal had on its stack meanwhile.
#pragma once

#include <string>
#include <string_view>

namespace con {

// XTWINOPS: the window and icon titles pushed on the terminal's stack, and
// popped back.
inline constexpr std::string_view title_push = "\x1b[22;0t";
inline constexpr std::string_view title_pop = "\x1b[23;0t";

// The most bytes of a name (and of a pack's) a title quotes; past them "...".
inline constexpr std::size_t title_name_most = 120;

// The title's text: "NAME — PACK", or the name alone. Every byte that could
// end the string or start a sequence (C0, ESC, BEL, DEL, C1 raw or as UTF-8,
// malformed UTF-8) is written out as \xHH; for a terminal that does not read
// UTF-8 every byte past ASCII is a '?' too, since its C1 range would be obeyed.
std::string title_text(std::string_view name, std::string_view pack, bool utf8);

// OSC 2, which sets the window title to `text` (made by title_text).
std::string title_set(std::string_view text);

}  // namespace con
