// dirfirst/dirnext: a search over the listing the DOS directory service makes.
// A pattern without wildcards names at most one file: that one is looked up
// instead, which spares a directory of thousands a listing for each picture
// opened.
#include <cstring>

#include "console/console.h"
#include "console/dos/dosdir.h"
#include "console/dos/wildcard.h"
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
    if (std::optional<std::string> name = dos_exact(pattern)) {
        if (std::optional<DosEntry> e = Session::get().dos.find(*name))
            blk->matches->push_back(std::move(*e));
        return deliver(blk);
    }
    for (DosEntry& e : Session::get().dos.list())
        if (dos_match(pattern, e.dosname)) blk->matches->push_back(std::move(e));
    return deliver(blk);
}

int dirnext(ffblk* blk) { return deliver(blk); }

}  // namespace con
