/*
 * Holds the one copy of each setting and the file table, with the start values that resetsettings
 * writes back in full.
 */
#include "murvex/viewer/globals.h"

#include <cstring>

namespace murvex {

char mask[13] = "*.VrK";
char filetab[maxfiles][13] = {};
int16_t top = 0;
int16_t last = 0;
int16_t cur = 0;
int32_t unlisted = 0;
int16_t speed = 10;
int16_t browse = 0;
int16_t vgamode = 0;
bool bysauce = false;

void resetsettings() {
    // Zeroing before the copy clears any bytes a longer mask left past the terminator, so the
    // whole array matches its start state of the mask followed by zeros.
    std::memset(mask, 0, sizeof mask);
    std::strcpy(mask, "*.VrK");
    std::memset(filetab, 0, sizeof filetab);
    top = last = cur = 0;
    unlisted = 0;
    speed = 10;
    browse = 0;
    vgamode = 0;
    bysauce = false;
}

}  // namespace murvex
