// A file's record read through the console's files, as a picture is: the
// whole file is read once, keeping only its last bytes.
#include <algorithm>
#include <string>

#include "console/console.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

bool readsauce(const char* path, std::optional<Sauce>& out) {
    out.reset();
    con::File* f = con::fopen(path, "rb");
    if (!f) return false;
    // The tail grows to twice its size before the older half goes, so that
    // each byte is moved a few times at most.
    std::string tail;
    uint64_t size = 0;
    for (con::Block b = con::readblock(f); b.size > 0; b = con::readblock(f)) {
        size += b.size;
        const std::size_t keep = static_cast<std::size_t>(std::min<uint64_t>(b.size, saucetailmax));
        if (b.data)
            tail.append(reinterpret_cast<const char*>(b.data + (b.size - keep)), keep);
        else
            tail.append(keep, '\0');  // a hole in a sparse file
        if (tail.size() >= 2 * saucetailmax) tail.erase(0, tail.size() - saucetailmax);
    }
    const bool failed = con::ferror(f) != 0;
    con::fclose(f);
    if (failed) return false;
    if (tail.size() > saucetailmax) tail.erase(0, tail.size() - saucetailmax);
    out = parsesauce(tail, size);
    return true;
}

}  // namespace murvex
