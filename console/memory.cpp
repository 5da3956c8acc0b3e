// Far memory: plain heap blocks, refused above the VORK_MEMORY limit so that a
// PC with little free memory can be tried.
#include <cstdlib>

#include "console/console.h"
#include "console/run/session.h"

namespace con {

void* farmalloc(uint32_t n) {
    Session& s = Session::get();
    if (s.settings.memory && n > *s.settings.memory) return nullptr;
    void* p = std::malloc(n ? n : 1);
    if (p) s.far_blocks.hold(p, farfree);
    return p;
}

void farfree(void* p) {
    if (!p) return;
    Session::get().far_blocks.drop(p);
    std::free(p);
}

}  // namespace con
