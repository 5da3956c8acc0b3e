/*
 * Loads libunarr on the first call, looking up each listed call by name; later calls return that
 * object.
 */
#include "console/archive/ownformats/unarrlib.h"

namespace con::archives {

const LibUnarr& unarr() {
    static const LibUnarr loaded =
        load_library<LibUnarr>(VORK_UNARR_SONAME, "libunarr",
                               [](LibUnarr& lib, auto find) { VORK_UNARR_CALLS(VORK_FIND_CALL) });
    return loaded;
}

}  // namespace con::archives
