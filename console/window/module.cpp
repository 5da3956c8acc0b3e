// The window module's entry: the one way into the window display from the
// programs, which do not link it.
#include "console/window/module.h"

#include <type_traits>

#include "console/os/moduletag.h"
#include "console/window/window.h"

VORK_EXPORT_MODULE_TAG

extern "C" __attribute__((visibility("default"))) con::Display* vork_window_open(std::string& why,
                                                                                 int& exit_code) {
    static_assert(std::is_same_v<decltype(&vork_window_open), con::WindowModuleEntry>);
    try {
        return con::make_window_display().release();
    } catch (const con::RunEnd& e) {
        why = e.message;
        exit_code = e.exit_code;
        return nullptr;
    }
}
