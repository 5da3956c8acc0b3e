#include "console/archive/ownformats/ownfile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace con::archives {

namespace {

constexpr std::size_t least_read = 4096;

}  // namespace

OwnFile::OwnFile(int fd, uint64_t size, const ArchiveLimits& limits, const ArchiveReads& reads) try
    : reader_(fd, reads.deadline, reads.before_read),
      deadline_(reads.deadline),
      size_(size),
      most_(limits.read_bytes()) {
} catch (const std::system_error& e) {
    throw ArchiveError(e.code().message());
}

std::string OwnFile::at(uint64_t at, std::size_t n) {
    if (at >= size_) return {};
    n = static_cast<std::size_t>(std::min<uint64_t>(n, size_ - at));
    if (at >= block_at_ && at + n <= block_at_ + block_.size())
        return block_.substr(static_cast<std::size_t>(at - block_at_), n);
    // From `at` on, a few KiB at least: the headers after it come from them.
    // No more: a header read between entries' data left unread costs that.
    block_.clear();
    block_at_ = at;
    // A reader starts at the file's start, and stays where it read last:
    // no seek to go on from there (the first look at a file is one read).
    FileReader::Result r;
    if (at != next_) {
        r = reader_.seek(static_cast<int64_t>(at), SEEK_SET);
        next_ = at;
    }
    const std::size_t want = std::max(n, least_read);
    while (!r.late && !r.error && block_.size() < want && !read_too_much()) {
        r = reader_.read(false, std::min(FileReader::block, want - block_.size()));
        if (r.late || r.error || r.got == 0) break;
        read_ += r.got;
        next_ = at + block_.size() + r.got;
        block_.append(reinterpret_cast<const char*>(reader_.data()), r.got);
    }
    if (r.late || r.error) next_ = UINT64_MAX;  // where the reader is is not known
    if (r.late) throw ArchiveError(late_reason(deadline_));
    if (r.error) throw ArchiveError(std::strerror(r.error));
    return block_.substr(0, std::min(n, block_.size()));
}

}  // namespace con::archives
