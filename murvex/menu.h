// The menu: its changing fields and its keys.
#pragma once

namespace murvex {

// Paints the status values, the mask box and the file panel. Returns 0.
int drawmenu();

// Reads one key and acts on it; returns 1 when the user asked to quit.
int menukey();

// Shows the selected file in the viewer the menu is set to (Enter's work).
void showselected();

}  // namespace murvex
