// Which display shows the machine.
#include <cerrno>
#include <string>

#include "console/os/module.h"
#include "console/run/headless.h"
#include "console/run/session.h"
#include "console/terminal/display.h"
#include "console/window/module.h"

namespace con {

namespace {

// The window display comes from its module, so that no other run maps SDL2
// and the libraries it opens.
std::unique_ptr<Display> open_window_display() {
#ifdef VORK_WINDOW_MODULE
    std::string why;
    auto open = reinterpret_cast<WindowModuleEntry>(
        module_symbol(window_module_file, window_module_entry, why));
    if (!open)
        throw RunEnd{"the window display is not available (" + why + "); set VORK_DISPLAY=terminal",
                     1};
    int exit_code = 1;
    Display* d = open(why, exit_code);
    if (!d) throw RunEnd{why, exit_code};
    return std::unique_ptr<Display>(d);
#else
    throw RunEnd{
        "the window display was not built with this program (it needs SDL2 and a font: "
        "console-data or unifont)",
        1};
#endif
}

}  // namespace

std::unique_ptr<Display> open_display(const Settings& s) {
    switch (s.display) {
    case DisplayKind::headless:
        return make_headless_display();
    case DisplayKind::terminal:
        return make_terminal_display(TerminalOptions{s.colours, s.graphics});
    case DisplayKind::window:
        return open_window_display();
    }
    return make_headless_display();
}

}  // namespace con
