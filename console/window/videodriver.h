// Starts SDL's video on a driver that puts a picture on a screen. Left to
// itself SDL would fall back on drivers that show nothing and wait for keys
// that can never come; a driver the user names in SDL_VIDEODRIVER is taken as
// it is.
#pragma once

#include <string>

namespace con {

// False, with the first driver's reason in why, when no screen is there.
bool open_video(std::string& why);

}  // namespace con
