// A PKZIP packing's stream unpacked by the decoder of its method, as the
// archive reader calls them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/archive/decoders/explode.h"
#include "console/archive/decoders/unreduce.h"
#include "console/archive/decoders/unshrink.h"
#include "support/pkzip_encode.h"

namespace vtest {

inline bool unpack(const Packing& p, std::string_view packed, std::size_t size, std::string& out,
                   std::string& why) {
    if (p.method == 1) return con::unshrink(packed, size, out, why);
    if (p.method == 6) return con::explode(packed, size, p.flags, out, why);
    return con::unreduce(packed, size, p.method - 1, out, why);
}

}  // namespace vtest
