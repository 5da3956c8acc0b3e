// The archives read here without the library (ARJ, ARC, ZOO, an LHA of
// -lh1-, a solid RAR), whole, from any bytes: within small limits, nothing kept
// may pass them, and no read may leave the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/archive/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const int fd = memfd_create("pack", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    con::ArchiveLimits limits;
    limits.entries = 64;
    limits.file_bytes = 64 << 10;
    limits.total_bytes = 256 << 10;
    try {
        const con::Archive a = con::read_archive("/proc/self/fd/" + std::to_string(fd), limits);
        uint64_t kept = 0;
        for (const con::PackedFile& f : a.files) {
            if (f.size > limits.file_bytes) __builtin_trap();
            kept += f.size;
        }
        if (kept > limits.total_bytes || a.files.size() > limits.entries) __builtin_trap();
    } catch (const con::ArchiveError&) {
    }
    close(fd);
    return 0;
}
