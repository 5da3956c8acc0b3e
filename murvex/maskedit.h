// The line editor of the mask box.
#pragma once

#include "murvex/viewer/maskrule.h"

namespace murvex {

// Empties the mask box and the buffer, then takes typed characters into the
// buffer (at most len - 1, always zero-terminated) until Enter. With waitenter
// clear it ends as soon as the buffer is full; with echo set each accepted
// character is shown. Returns 0.
int editmask(char* buffer, int len, int waitenter, int echo);

}  // namespace murvex
