/*
 * Starts SDL's video on the driver named in SDL_VIDEODRIVER, taken as it is; otherwise tries each
 * driver SDL offers, in its order, skipping those that show nothing, until one starts.
 */
#include "console/window/videodriver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace con {

bool open_video(std::string& why) {
    if (const char* named = std::getenv("SDL_VIDEODRIVER"); named && *named) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        why = SDL_GetError();
        return false;
    }
    const std::string_view invisible[] = {"offscreen", "dummy", "evdev"};
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (std::find(std::begin(invisible), std::end(invisible), driver) != std::end(invisible))
            continue;
        // Without its runtime directory a Wayland compositor cannot be there,
        // and asking only gets its client library complaining on stderr.
        if (driver == "wayland" && !std::getenv("XDG_RUNTIME_DIR")) continue;
        // The override hint makes SDL_Init try just this driver; when it fails, why keeps only the
        // first failure's error and the loop moves on.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, std::string(driver).c_str(),
                                SDL_HINT_OVERRIDE);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        if (why.empty()) why = SDL_GetError();
    }
    // Only reached with why empty when every driver was skipped.
    if (why.empty()) why = "no video driver";
    return false;
}

}  // namespace con
