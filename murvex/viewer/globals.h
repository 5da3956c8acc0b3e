// The viewer's settings and file table: one of each for the whole run. The
// menu keys change them; the viewers only read them.
#pragma once

#include <cstdint>

namespace murvex {

inline constexpr int maxfiles = 200;  // names the file table holds

extern char mask[13];               // DOS wildcard of the listed files
extern char filetab[maxfiles][13];  // matching names, in directory order
extern int16_t top;                 // entry shown in the panel's first slot
extern int16_t last;                // last entry in use (0 also when empty)
extern int16_t cur;                 // selected entry
extern int32_t unlisted;            // files the last listing matched past the table's end
extern int16_t speed;               // text viewer scroll-in speed, 0..20
extern int16_t browse;              // 1: the text viewer starts at the top
extern int16_t vgamode;             // 0 text, 1 VGA 320x200, 2 VGA 640x480
extern bool bysauce;                // the viewers' reading is the scene's (--sauce)

// Puts every setting back to its start value (used by tests).
void resetsettings();

}  // namespace murvex
