// Far memory: plain heap blocks, refused above the VORK_MEMORY limit so that a
// PC with little free memory can be tried.
#include <cstdlib>

#include "console/console.h"
#include "console/session.h"

namespace con {

void* farmalloc(uint32_t n) {
    const auto& limit = Session::get().settings.memory;
    if (limit && n > *limit) return nullptr;
    return std::malloc(n ? n : 1);
}

void farfree(void* p) { std::free(p); }

}  // namespace con
