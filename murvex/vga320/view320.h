// The VGA 320x200 viewer.
#pragma once

#include "murvex/vga/viewvga.h"

namespace murvex {

// What sets the 320x200 view apart from the 640x480 one.
extern const VgaView vga320;

// Shows the selected file in mode 13h, scrolled in from the bottom and then
// moved with the cursor keys until Esc or Enter; returns to the menu screen in
// text mode. Returns 0.
int view320();

}  // namespace murvex
