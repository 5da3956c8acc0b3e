// Writing whole buffers to a descriptor: the one loop every layer uses for
// files, standard output and standard error.
#pragma once

#include <string_view>

namespace con {

// Writes all of bytes, going on after interruptions. False when the
// descriptor took no more (errno says why; EIO where write said nothing).
bool write_all(int fd, std::string_view bytes);

}  // namespace con
