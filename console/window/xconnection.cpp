#include "console/window/xconnection.h"

#include <dlfcn.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console/os/exitcodes.h"

namespace con {

namespace {

// Xlib calls back with nothing to carry state, so the one fact lives here.
bool lost = false;

using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

int on_io_error(void*) {
    lost = true;
    std::fprintf(stderr, "%s: the connection to the display server was lost\n",
                 program_invocation_short_name);
    ::raise(SIGHUP);
    std::exit(exit_failure);  // hangups ignored: the exit handlers run, leaving the window alone
}

}  // namespace

void watch_x_connection() {
    // Only where SDL has loaded Xlib; the program itself does not link it.
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    if (auto set = reinterpret_cast<SetIoErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler")))
        set(on_io_error);
    ::dlclose(xlib);  // drops only the reference taken above
}

bool x_connection_lost() { return lost; }

}  // namespace con
