// How every viewer hands the screen back to the menu, whether it showed the
// picture or turned it down.
#pragma once

namespace murvex {

// Frees the picture buffer (null when none was taken), puts the display's
// title back, then clears the window,
// puts the menu screen back and sets attribute 15.
void exitprotocol(void* buffer);

// The same for a graphics viewer, or one that changed the VGA's colours,
// blink or font: the display goes back to text mode 03h through the BIOS
// right after the buffer is freed, which puts all of that back.
void exitgraphics(void* buffer);

// A viewer turning a picture down before it has a buffer: the message under
// the banner, a key, and back to the menu.
void refuse(const char* message);

}  // namespace murvex
