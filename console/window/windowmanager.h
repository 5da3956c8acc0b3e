// Whether someone acts on the window's full-screen request. SDL asks the
// window manager for it and takes the window as resized to the desktop at
// once; with no window manager running (a bare X server, a kiosk) the window
// keeps its size, and the picture would be placed for a size it does not have.
#pragma once

struct SDL_Window;

namespace con {

// False only when the window is on X and no window manager that handles
// full-screen requests has announced itself; elsewhere the platform does it.
bool fullscreen_is_handled(SDL_Window* window);

}  // namespace con
