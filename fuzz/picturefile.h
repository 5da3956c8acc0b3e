// The fuzzer's bytes as a picture file, so every pass reads them through the
// console's byte reader as the viewers do. One temporary file for the run,
// rewritten for each input.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

class PictureFile {
public:
    // An ordinary file under its own name: the console opens a picture
    // without following a link, so no /proc/self/fd name of a memfd.
    PictureFile() {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/vork-fuzz-picture-XXXXXX";
        fd_ = mkstemp(path_.data());
        if (fd_ < 0) std::abort();
        // The console starts with the first file opened; it needs no device.
        setenv("VORK_DISPLAY", "headless", 1);
    }
    ~PictureFile() { unlink(path_.c_str()); }

    const char* write(const uint8_t* data, std::size_t size) {
        if (ftruncate(fd_, 0) != 0) std::abort();
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
        return path_.c_str();
    }

private:
    int fd_ = -1;
    std::string path_;
};

// Whether every byte of the run is a colour 0-15. Left out of the coverage
// the fuzzer steers by: it is the check, not the code under test.
__attribute__((no_sanitize("coverage"))) inline bool allcolours(const uint8_t* p, std::size_t n) {
    uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        high |= word;
    }
    for (; i < n; ++i) high |= p[i];
    return (high & 0xF0F0F0F0F0F0F0F0u) == 0;
}

// A failed check: libFuzzer reports it as a crash with the input kept.
inline void require(bool ok) {
    if (!ok) __builtin_trap();
}
