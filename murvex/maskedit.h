// The line editor of the mask box.
#pragma once

namespace murvex {

// What the mask box takes: at most masklength characters, none of them a
// control code or the path separator '\'. A mask from the command line is
// held to the same.
inline constexpr int masklength = 12;
constexpr bool maskchar(int k) { return k >= 32 && k <= 255 && k != '\\'; }

// Empties the mask box and the buffer, then takes typed characters into the
// buffer (at most len - 1, always zero-terminated) until Enter. With waitenter
// clear it ends as soon as the buffer is full; with echo set each accepted
// character is shown. Returns 0.
int editmask(char* buffer, int len, int waitenter, int echo);

}  // namespace murvex
