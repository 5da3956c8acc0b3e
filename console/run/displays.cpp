// Which display shows the machine.
#include <cerrno>
#include <string>

#include "console/run/headless.h"
#include "console/run/session.h"
#include "console/terminal/display.h"
#ifdef VORK_HAVE_WINDOW
#include "console/window/window.h"
#endif

namespace con {

std::unique_ptr<Display> open_display(const Settings& s) {
    switch (s.display) {
        case DisplayKind::headless:
            return make_headless_display();
        case DisplayKind::terminal:
            return make_terminal_display(TerminalOptions{s.colours, s.graphics});
        case DisplayKind::window:
#ifdef VORK_HAVE_WINDOW
            return make_window_display();
#else
            throw DisplayError{std::string(program_invocation_short_name) +
                                   ": the window display was not built into this program (it needs "
                                   "SDL2 and a font: console-data or unifont)",
                               1};
#endif
    }
    return make_headless_display();
}

}  // namespace con
