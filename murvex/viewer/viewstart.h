// The first steps every viewer takes, before it has a buffer.
#pragma once

#include "console/console.h"

namespace murvex {

// With no file listed, nothing: false, and the screen untouched. Otherwise
// the selected name is copied into `name`, the banner shown (viewbanner) and
// the file looked up; a file gone since the scan puts the menu screen back
// and gives false. True: the view goes on, `found` holding what the search
// found, and the display's title names the file (con::title) until the
// viewer hands the screen back (viewexit.h).
bool startview(int attr, const char* word, char (&name)[13], con::ffblk& found);

}  // namespace murvex
