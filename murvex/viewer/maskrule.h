// What a file mask may be, wherever one comes from: the menu's mask box, a
// start request, the gallery's --mask.
#pragma once

namespace murvex {

// At most masklength characters, none of them a control code or the path
// separator '\'. A mask from the command line is held to the same.
inline constexpr int masklength = 12;
constexpr bool maskchar(int k) { return k >= 32 && k <= 255 && k != '\\'; }

}  // namespace murvex
