// libunarr, which reads the solid RAR archives before RAR 5 that libarchive
// cannot: opened by its soname only when such an archive is met, its calls
// looked up by name, as libarchive's are (library/archivelib.h). Only the
// solid RAR reading includes this.
#pragma once

#include <unarr.h>

#include "console/archive/libarchive/loadlibrary.h"

namespace con::archives {

#define VORK_UNARR_CALLS(X) \
    X(ar_open_memory)       \
    X(ar_close)             \
    X(ar_open_rar_archive)  \
    X(ar_close_archive)     \
    X(ar_parse_entry)       \
    X(ar_at_eof)            \
    X(ar_entry_get_name)    \
    X(ar_entry_get_size)    \
    X(ar_entry_uncompress)

struct LibUnarr : LoadedLibrary {
    VORK_UNARR_CALLS(VORK_CALL_POINTER)
};

// The library, its calls null and `why` said when it cannot be opened.
const LibUnarr& unarr();

}  // namespace con::archives
