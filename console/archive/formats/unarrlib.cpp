/*
 * Loads libunarr at run time on first use and looks up each call that VORK_UNARR_CALLS lists. The
 * function-local static makes this happen once.
 */
#include "console/archive/formats/unarrlib.h"

#include <dlfcn.h>

namespace con::archives {

const LibUnarr& unarr() {
    static const LibUnarr lib = [] {
        LibUnarr l;
        void* h = dlopen(VORK_UNARR_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = dlerror();
            l.why = e ? e : "cannot be opened";
            return l;
        }
// A missing symbol stays null and sets why, so the last missing one is named. A failed dlopen
// returns before any symbol is looked up.
#define X(f) l.f = reinterpret_cast<decltype(&::f)>(dlsym(h, #f));
        VORK_UNARR_CALLS
#undef X
#define X(f) \
    if (!l.f) l.why = "libunarr lacks " #f;
        VORK_UNARR_CALLS
#undef X
        return l;
    }();
    return lib;
}

}  // namespace con::archives
