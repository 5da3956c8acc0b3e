// dirfirst/dirnext: a search over the listing the DOS directory service makes.
#include <cstring>

#include "console/console.h"
#include "console/dos/dosdir.h"
#include "console/run/session.h"

namespace con {

namespace {

int deliver(ffblk* blk) {
    if (!blk->matches || blk->next >= blk->matches->size()) return -1;
    const DosEntry& e = (*blk->matches)[blk->next++];
    blk->ff_fsize = e.size;
    std::memset(blk->ff_name, 0, sizeof blk->ff_name);
    std::memcpy(blk->ff_name, e.dosname.data(), std::min<std::size_t>(e.dosname.size(), 12));
    return 0;
}

}  // namespace

int dirfirst(const char* pattern, ffblk* blk, int /*attrib: ordinary files are all we list*/) {
    blk->matches = std::make_shared<std::vector<DosEntry>>();
    blk->next = 0;
    if (!pattern) return -1;
    for (DosEntry& e : Session::get().dos.list())
        if (dos_match(pattern, e.dosname)) blk->matches->push_back(std::move(e));
    return deliver(blk);
}

int dirnext(ffblk* blk) { return deliver(blk); }

}  // namespace con
