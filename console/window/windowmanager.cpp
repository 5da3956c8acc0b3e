#include "console/window/windowmanager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

namespace con {

namespace {

using InternAtom = Atom (*)(Display*, const char*, Bool);
using DefaultRoot = Window (*)(Display*);
using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                            unsigned long*, unsigned long*, unsigned char**);
using Free = int (*)(void*);

// Whether the root window lists _NET_WM_STATE_FULLSCREEN among what its
// window manager supports. Atoms are only looked up, never made: an atom no
// client ever made cannot be on the list.
bool root_supports_fullscreen(Display* display) {
    // Only where SDL has loaded Xlib; the program itself does not link it.
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return true;
    auto intern = reinterpret_cast<InternAtom>(::dlsym(xlib, "XInternAtom"));
    auto root_of = reinterpret_cast<DefaultRoot>(::dlsym(xlib, "XDefaultRootWindow"));
    auto get = reinterpret_cast<GetProperty>(::dlsym(xlib, "XGetWindowProperty"));
    auto free = reinterpret_cast<Free>(::dlsym(xlib, "XFree"));
    bool found = true;  // when Xlib cannot be asked, SDL's own way is left alone
    if (intern && root_of && get && free) {
        found = false;
        const Atom supported = intern(display, "_NET_SUPPORTED", True);
        const Atom fullscreen = intern(display, "_NET_WM_STATE_FULLSCREEN", True);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (supported && fullscreen &&
            get(display, root_of(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
        }
        if (data) free(data);
    }
    ::dlclose(xlib);  // drops only the reference taken above
    return found;
}

}  // namespace

bool fullscreen_is_handled(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    return root_supports_fullscreen(info.info.x11.display);
}

}  // namespace con
