// The terminal display's output: the bytes that turn what a terminal shows
// now into the page it should show, and the page printed back at the end.
// Pure functions, so they can be measured and checked against a terminal
// emulator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/terminal/caps.h"
#include "console/terminal/page.h"

namespace con {

// Appends to out the bytes that make a terminal showing `now` show `next`:
// changed cells only, colours only where they change, moved rows as a terminal
// scroll, the whole in one synchronized update where caps allow; every cell
// when the page's colours changed and the terminal shows them. Appends
// nothing when there is nothing to change.
void encode_frame(const TermScreen& now, const TermPage& next, const TermCaps& caps,
                  std::string& out);

// Appends the text page as lines for the main screen at the end, in its
// colours (`look`: the DAC's, and bit 7 a bright background where the blink
// was switched off), blinking cells with the terminal's blink: each line ends "\r\n",
// blank cells at the end of a line and blank rows at the foot are left out.
// Appends only while `out` has capacity left, so it may run in a signal handler
// whose buffer was reserved beforehand.
void encode_printback(const uint8_t* textpage, const TermCaps& caps, std::string& out,
                      const PageColours& look = {});
// The largest number of bytes encode_printback can append.
inline constexpr std::size_t printback_max_bytes = 160 * 1024;

}  // namespace con
