// The three full-screen pictures of tolvane, compiled in and never changed.
#pragma once

#include "console/pc/screen.h"

namespace tolvane {

extern const ScreenImage TITLE;   // the group's logo and "hit [ enter ] to continue"
extern const ScreenImage APP;     // the form, its labels and empty fields
extern const ScreenImage APPEND;  // the closing words: where to upload the file

// 1 TITLE, 2 APP, 3 APPEND over the whole screen; any other value does nothing.
// The cursor and the current colour stay as they are.
void see(int which);

}  // namespace tolvane
