// The VGA 640x480 viewer.
#pragma once

#include "murvex/vga/viewvga.h"

namespace murvex {

// What sets the 640x480 view apart from the 320x200 one.
extern const VgaView vga640;

// Shows the selected file in mode 12h, scrolled in from the bottom and then
// moved with the cursor keys until Esc or Enter; returns to the menu screen in
// text mode. Returns 0.
int view640();

}  // namespace murvex
