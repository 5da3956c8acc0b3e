// An archive file read by a format this build reads itself (ARJ): bytes at
// any place, through a reader of its own within the deadline, a block kept
// so that the next header is read from it, every byte read from the file
// counted against the reading's most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/archive/archive.h"
#include "console/os/filereader.h"

namespace con::archives {

class OwnFile {
public:
    // Takes over `fd`, an ordinary file of `size` bytes. Throws ArchiveError
    // when no reader can be started.
    OwnFile(int fd, uint64_t size, const ArchiveLimits& limits, const ArchiveReads& reads);

    uint64_t size() const { return size_; }
    // `n` bytes at `at`, fewer at the end of the file, none past the most
    // read (read_too_much() then says so). Throws ArchiveError when a read
    // gets no answer within the deadline or fails.
    std::string at(uint64_t at, std::size_t n);
    // Exactly `n` bytes at `at` into `out`; false, with `why`, where the
    // file (or the most read) ends first.
    bool whole(uint64_t at, std::size_t n, std::string& out, std::string& why) {
        out = this->at(at, n);
        if (out.size() == n) return true;
        why = "the archive is cut short";
        return false;
    }
    bool read_too_much() const { return read_ > most_; }
    // The block kept from the last read let go, its memory with it.
    void forget() {
        std::string().swap(block_);
        block_at_ = 0;
    }
    std::string too_much() const { return "more than " + amount(most_) + " read from the archive"; }

private:
    FileReader reader_;
    std::chrono::milliseconds deadline_;
    uint64_t size_;
    uint64_t most_;
    uint64_t read_ = 0;  // bytes read from the file
    std::string block_;  // the bytes read last
    uint64_t block_at_ = 0;
    uint64_t next_ = 0;  // where the reader reads next
};

}  // namespace con::archives
