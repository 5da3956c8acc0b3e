/*
 * Copies one of the three compiled-in pictures over the whole 80x25 screen.
 */
#include "console/console.h"
#include "tolvane/screens.h"

namespace tolvane {

void see(int which) {
    // 0, 4 or any other number gives null, so nothing is drawn.
    const ScreenImage* picture = which == 1   ? &TITLE
                                 : which == 2 ? &APP
                                 : which == 3 ? &APPEND
                                              : nullptr;
    if (picture) con::puttext(1, 1, 80, 25, picture->data());
}

}  // namespace tolvane
