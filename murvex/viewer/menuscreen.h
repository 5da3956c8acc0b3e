// The built-in menu screen, copied to the text page whenever the menu is
// shown afresh.
#pragma once

#include "console/pc/screen.h"

namespace murvex {

extern const ScreenImage menuscreen;

// Copies the menu screen into the text page.
void showmenuscreen();

}  // namespace murvex
