// The readings made of an archive before libarchive reads it, over any
// bytes: a 7z's header (its size, its packed form, its lists) and a ZIP's
// central directory. None may read outside its input, loop without end, or
// make room for a list before knowing it is there: a list longer than the
// input could hold is refused as malformed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/archive/prechecks/sevenzip.h"
#include "console/archive/prechecks/zipdirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    constexpr uint64_t most = 1000;

    // As a header of its own, plain or packed.
    // A list past the most ends the reading: no list after it is counted.
    if (const auto n = con::sevenzip_counts(file, most))
        if (n->folders > most && n->files > 0) __builtin_trap();
    con::sevenzip_header_unpacked(file, size);
    con::sevenzip_packed(file);

    // As a whole archive: a 7z's start naming its header, a ZIP's directory.
    if (const auto start = con::sevenzip_start(file); start && start->header_at < size)
        con::sevenzip_counts(file.substr(start->header_at), most);
    const con::ReadAt read_at = [file](uint64_t at, std::size_t n) {
        return at >= file.size() ? std::string() : std::string(file.substr(at, n));
    };
    const con::ZipDirectory d = con::zip_directory(read_at, size, most, 1 << 20);
    if (d.records > most + 1) __builtin_trap();  // counting goes on past the most
    return 0;
}
