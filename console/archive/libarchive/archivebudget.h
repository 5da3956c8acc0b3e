// What one reading of an archive takes in, and what it may unpack: the
// archive file as the library reads it, and the budget every unpacked byte
// counts against. Only the archive reading's own files include this.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/archive/archive.h"
#include "console/archive/libarchive/archivelib.h"
#include "console/os/filereader.h"

namespace con::archives {

// The archive file as libarchive reads it: each read and seek by a reader of
// its own, within the deadline, every byte handed over counted.
struct Source {
    Source(int fd, const ArchiveReads& reads)
        : reader(fd, reads.deadline, reads.before_read), fd_(fd), reads_(reads) {}
    FileReader reader;
    uint64_t handed = 0;         // bytes read from the file and handed to the library
    uint64_t end = 0;            // where the library's reads reach in the file
    bool late = false;           // a read got no answer: the file is given up
    int error = 0;               // errno of a failed read or seek
    std::function<bool()> over;  // whether the reading has used up its budget
    bool stopped = false;        // a read refused because it had

    // Exactly `n` bytes at `at`, or fewer at the end of the file.
    std::string read_at(uint64_t at, std::size_t n) { return read_at(reader, at, n); }

    // The same, in the middle of the library's reading, which still uses
    // the block it was handed last: read by a reader of its own (each
    // reader keeps its own place in the file).
    std::string read_aside(uint64_t at, std::size_t n);

private:
    // Whether the step went well; its fault kept when not.
    bool noted(const FileReader::Result& r);
    std::string read_at(FileReader& from, uint64_t at, std::size_t n);

    int fd_;  // the reader's, for the reader aside
    ArchiveReads reads_;
    std::optional<FileReader> aside_;
};

// The library's read and seek callbacks, their data a Source.
la_ssize_t read_source(archive*, void* data, const void** buf);
la_int64_t seek_source(archive*, void* data, la_int64_t offset, int whence);

// What the reading has unpacked so far. Two counts grow as it goes: the
// stream the format reads (the file's bytes, or what its compression, gzip,
// xz..., unpacks: headers, names and tar's data alike) and the data the
// format hands out for each entry (what a ZIP's or 7z's own compression
// unpacks). Over an entry's data the larger of the two growths counts, so
// that data read straight from the stream is not counted twice. A ZIP read
// through its directory is the exception: its stream is packed data, sought
// about, so its directory and headers are charged as they are found instead.
// Apart from the budget, the bytes read from the archive file are bounded
// too (`read_limit`): what is read and not unpacked (packed data that
// unpacks to little, a local header's extra field) is still work.
class Budget {
public:
    Budget(archive* a, const Source& src, uint64_t limit, uint64_t read_limit)
        : a_(a), src_(src), limit_(limit), read_limit_(read_limit) {}

    // Bytes unpacked out of sight of the stream (a 7z's header, which the
    // library unpacks at once; a ZIP's directory and local headers), and
    // what the reading keeps of each entry besides its data (its name).
    void charge(uint64_t bytes) {
        committed_ = std::min(limit_ + 1, committed_ + std::min(bytes, limit_ + 1));
        charged_ = std::min(limit_ + 1, charged_ + std::min(bytes, limit_ + 1));
    }
    // The stream no longer counts, nor anything read before: a ZIP read
    // through its directory, which is charged as it was counted instead.
    // Only what was charged stands, not the blocks read to know the file.
    void stop_counting_stream() {
        committed_ = charged_;
        mark_ = paused_at_ = stream();
        stream_counts_ = false;
    }
    // The stream counts from here on: the blocks read so far, to know the
    // file's format, are no part of it; what was charged stands.
    void from_here() {
        committed_ = charged_;
        mark_ = stream();
    }
    // It counts again, all it read meanwhile with it: the file turned out
    // to be of another format.
    void resume_counting_stream() {
        committed_ = used() + (stream() - paused_at_);
        mark_ = stream();
        stream_counts_ = true;
    }
    // A new stretch of the reading: the next header, or an entry's data.
    void begin() {
        committed_ = used();
        mark_ = stream();
        data_ = 0;
    }
    void data(std::size_t n) { data_ += n; }
    uint64_t used() const {
        return committed_ + std::max(stream_counts_ ? stream() - mark_ : uint64_t{0}, data_);
    }
    bool read_too_much() const { return src_.handed > read_limit_; }
    bool over() const { return used() > limit_ || read_too_much(); }

private:
    // With a compression filter, what it has unpacked (no seeking is done
    // then). Without, the bytes handed over less those the library holds
    // ahead, not yet consumed: a block read ahead counts where its bytes are
    // used, not where it was read. Never less than before: a seek back moves
    // the library's place back.
    uint64_t stream() const {
        uint64_t n = src_.handed;
        if (la().archive_filter_count(a_) > 1) {
            n = std::max<uint64_t>(n, std::max<la_int64_t>(0, la().archive_filter_bytes(a_, 0)));
        } else if (const la_int64_t at = la().archive_filter_bytes(a_, 0); at >= 0) {
            const uint64_t ahead =
                src_.end > static_cast<uint64_t>(at) ? src_.end - static_cast<uint64_t>(at) : 0;
            n -= std::min(n, ahead);
        }
        return seen_ = std::max(seen_, n);
    }

    archive* a_;
    const Source& src_;
    uint64_t limit_, read_limit_;
    uint64_t committed_ = 0, mark_ = 0, data_ = 0;
    uint64_t charged_ = 0;       // of committed_, what was charged
    uint64_t paused_at_ = 0;     // the stream when it stopped counting
    mutable uint64_t seen_ = 0;  // the most the stream has been
    bool stream_counts_ = true;
};

}  // namespace con::archives
