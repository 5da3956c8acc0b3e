// read_archive over libarchive: every entry read once, in the archive's
// order, its bytes kept in memory within the limits. The library reads the
// file through our callbacks, by a reader thread within the deadline, so that
// every byte it takes is counted, headers as well as data.
#include "console/dos/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include "console/dos/archivetree.h"
#include "console/dos/oldzip.h"
#include "console/dos/sevenzip.h"
#include "console/dos/unlzma.h"
#include "console/dos/zipdirectory.h"

namespace con {

const bool archives_supported = true;

namespace {

// libarchive is opened at the first archive, not linked: it brings ICU,
// libxml2 and a dozen compressors that every other run would map for nothing.
#define VORK_LIBARCHIVE_CALLS               \
    X(archive_read_support_format_7zip)     \
    X(archive_read_support_format_ar)       \
    X(archive_read_support_format_cab)      \
    X(archive_read_support_format_cpio)     \
    X(archive_read_support_format_iso9660)  \
    X(archive_read_support_format_lha)      \
    X(archive_read_support_format_rar)      \
    X(archive_read_support_format_rar5)     \
    X(archive_read_support_format_tar)      \
    X(archive_read_support_format_warc)     \
    X(archive_read_support_format_xar)      \
    X(archive_read_support_format_zip)      \
    X(archive_read_support_format_zip_streamable) \
    X(archive_read_support_filter_bzip2)    \
    X(archive_read_support_filter_compress) \
    X(archive_read_support_filter_gzip)     \
    X(archive_read_support_filter_lz4)      \
    X(archive_read_support_filter_lzip)     \
    X(archive_read_support_filter_lzma)     \
    X(archive_read_support_filter_xz)       \
    X(archive_read_support_filter_zstd)     \
    X(archive_entry_filetype)               \
    X(archive_entry_hardlink)               \
    X(archive_entry_is_encrypted)           \
    X(archive_entry_pathname)               \
    X(archive_entry_size)                   \
    X(archive_entry_size_is_set)            \
    X(archive_error_string)                 \
    X(archive_filter_bytes)                 \
    X(archive_filter_count)                 \
    X(archive_format)                       \
    X(archive_read_data)                    \
    X(archive_read_free)                    \
    X(archive_read_new)                     \
    X(archive_read_next_header)             \
    X(archive_read_open1)                   \
    X(archive_read_set_callback_data)       \
    X(archive_read_set_format_option)       \
    X(archive_read_set_read_callback)       \
    X(archive_read_set_seek_callback)

struct LibArchive {
#define X(f) decltype(&::f) f = nullptr;
    VORK_LIBARCHIVE_CALLS
#undef X
    std::string why;  // why it could not be opened, if it could not
};

const LibArchive& la() {
    static const LibArchive lib = [] {
        LibArchive l;
        void* h = dlopen(VORK_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = dlerror();
            l.why = e ? e : "cannot be opened";
            return l;
        }
#define X(f) l.f = reinterpret_cast<decltype(&::f)>(dlsym(h, #f));
        VORK_LIBARCHIVE_CALLS
#undef X
#define X(f) \
    if (!l.f) l.why = "libarchive lacks " #f;
        VORK_LIBARCHIVE_CALLS
#undef X
        return l;
    }();
    return lib;
}

// The longest name kept: Linux's own limit for one step of a path, and
// more than enough for a path inside a pack.
constexpr std::size_t max_step = 255;
constexpr std::size_t max_path = 4096;

struct ArchiveFree {
    void operator()(archive* a) const { la().archive_read_free(a); }
};

// Names come out of libarchive converted to the current locale's character
// set; UTF-8, for the time of the reading only, so that a name stored as
// UTF-8 comes out whole instead of not at all. A name stored in the old DOS
// code page comes out as the bytes it is.
class Utf8Names {
   public:
    Utf8Names() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
        if (utf8_) old_ = uselocale(utf8_);
    }
    ~Utf8Names() {
        if (!utf8_) return;
        uselocale(old_);
        freelocale(utf8_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

   private:
    locale_t utf8_;
    locale_t old_ = LC_GLOBAL_LOCALE;
};

// Every format libarchive reads itself, save two: mtree, whose "archive" is
// a list of files on this machine to read, and "empty", which would take any
// empty file for an archive. Only the filters built into the library: the
// others would start an outside program on the data. A ZIP whose directory
// lists more entries than are kept is read from its entries' own headers
// instead, one after another, as if it could not be sought in.
void support_formats(archive* a, bool zip_in_order) {
    const LibArchive& l = la();
    for (auto support :
         {l.archive_read_support_format_7zip,    l.archive_read_support_format_ar,
          l.archive_read_support_format_cab,     l.archive_read_support_format_cpio,
          l.archive_read_support_format_iso9660, l.archive_read_support_format_lha,
          l.archive_read_support_format_rar,     l.archive_read_support_format_rar5,
          l.archive_read_support_format_tar,     l.archive_read_support_format_warc,
          l.archive_read_support_format_xar,
          zip_in_order ? l.archive_read_support_format_zip_streamable
                       : l.archive_read_support_format_zip,
          l.archive_read_support_filter_bzip2,   l.archive_read_support_filter_compress,
          l.archive_read_support_filter_gzip,    l.archive_read_support_filter_lz4,
          l.archive_read_support_filter_lzip,    l.archive_read_support_filter_lzma,
          l.archive_read_support_filter_xz,      l.archive_read_support_filter_zstd})
        support(a);
}

std::string error_of(archive* a, const char* otherwise) {
    const char* e = la().archive_error_string(a);
    return e && *e ? e : otherwise;
}

std::string amount(std::size_t bytes) {
    if (bytes >= 1u << 20 && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// The archive file as libarchive reads it: each read and seek by a reader of
// its own, within the deadline, every byte handed over counted.
struct Source {
    Source(int fd, const ArchiveReads& reads)
        : reader(fd, reads.deadline, reads.before_read), fd_(fd), reads_(reads) {}
    FileReader reader;
    uint64_t handed = 0;   // bytes read from the file and handed to the library
    bool late = false;     // a read got no answer: the file is given up
    int error = 0;         // errno of a failed read or seek
    std::function<bool()> over;  // whether the reading has used up its budget
    bool stopped = false;  // a read refused because it had

    // Exactly `n` bytes at `at`, or fewer at the end of the file.
    std::string read_at(uint64_t at, std::size_t n) { return read_at(reader, at, n); }

    // The same, in the middle of the library's reading, which still uses
    // the block it was handed last: read by a reader of its own (each
    // reader keeps its own place in the file).
    std::string read_aside(uint64_t at, std::size_t n) {
        if (!aside_) {
            const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                error = errno;
                return {};
            }
            try {
                aside_.emplace(fd, reads_.deadline, reads_.before_read);
            } catch (const std::system_error& e) {
                error = e.code().value();
                return {};
            }
        }
        return read_at(*aside_, at, n);
    }

   private:
    // Whether the step went well; its fault kept when not.
    bool noted(const FileReader::Result& r) {
        late = late || r.late;
        if (r.error) error = r.error;
        return !r.late && !r.error;
    }

    std::string read_at(FileReader& from, uint64_t at, std::size_t n) {
        std::string out;
        FileReader::Result r = from.seek(static_cast<int64_t>(at), SEEK_SET);
        while (!r.late && !r.error && out.size() < n) {
            r = from.read(false);
            if (r.late || r.error || r.got == 0) break;
            handed += r.got;
            out.append(reinterpret_cast<const char*>(from.data()), std::min(r.got, n - out.size()));
        }
        noted(r);
        return out;
    }

    int fd_;  // the reader's, for the reader aside
    ArchiveReads reads_;
    std::optional<FileReader> aside_;
};

la_ssize_t read_source(archive*, void* data, const void** buf) {
    Source& s = *static_cast<Source*>(data);
    if (s.over()) {
        s.stopped = true;
        return ARCHIVE_FATAL;
    }
    const FileReader::Result r = s.reader.read(false);
    if (r.late || r.error) {
        s.late = r.late;
        s.error = r.error;
        return ARCHIVE_FATAL;
    }
    s.handed += r.got;
    *buf = s.reader.data();
    return static_cast<la_ssize_t>(r.got);
}

la_int64_t seek_source(archive*, void* data, la_int64_t offset, int whence) {
    Source& s = *static_cast<Source*>(data);
    const FileReader::Result r = s.reader.seek(offset, whence);
    if (r.late || r.error) {
        s.late = r.late;
        s.error = r.error;
        return ARCHIVE_FATAL;
    }
    return r.at;
}

// What the reading has unpacked so far. Two counts grow as it goes: the
// stream the format reads (the file's bytes, or what its compression, gzip,
// xz..., unpacks: headers, names and tar's data alike) and the data the
// format hands out for each entry (what a ZIP's or 7z's own compression
// unpacks). Over an entry's data the larger of the two growths counts, so
// that data read straight from the stream is not counted twice.
class Budget {
   public:
    Budget(archive* a, const Source& src, uint64_t limit) : a_(a), src_(src), limit_(limit) {}

    // Bytes unpacked out of sight of the stream: a 7z's header, which the
    // library unpacks at once.
    void charge(uint64_t bytes) {
        committed_ = std::min(limit_ + 1, committed_ + std::min(bytes, limit_ + 1));
    }
    // A new stretch of the reading: the next header, or an entry's data.
    void begin() {
        committed_ = used();
        mark_ = stream();
        data_ = 0;
    }
    void data(std::size_t n) { data_ += n; }
    uint64_t used() const { return committed_ + std::max(stream() - mark_, data_); }
    bool over() const { return used() > limit_; }

   private:
    // Seeking moves the library's own count back; what was handed over only
    // grows, and with a compression filter no seeking is done.
    uint64_t stream() const {
        uint64_t n = src_.handed;
        if (la().archive_filter_count(a_) > 1)
            n = std::max<uint64_t>(n, std::max<la_int64_t>(0, la().archive_filter_bytes(a_, 0)));
        return n;
    }

    archive* a_;
    const Source& src_;
    uint64_t limit_;
    uint64_t committed_ = 0, mark_ = 0, data_ = 0;
};

// A name too long for a Linux file, or none at all: the entry is unusable.
const char* bad_name(const char* path) {
    if (!path) return "its name cannot be read";
    std::size_t len = std::strlen(path), step = 0;
    if (len > max_path) return "its name is too long";
    for (std::size_t i = 0; i < len; ++i) {
        step = path[i] == '/' ? 0 : step + 1;
        if (step > max_step) return "its name is too long";
    }
    return nullptr;
}

// LHA names are read through Latin-1, which gives each byte the code point
// of its value: back to the bytes they were, so that an old DOS name stays
// the code page 437 bytes it is. Nothing when a character is beyond Latin-1
// (a name an LHA header stores in UTF-16): that name is kept as it came.
std::optional<std::string> latin1_bytes(const char* utf8) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else if ((*p == 0xC2 || *p == 0xC3) && (p[1] & 0xC0) == 0x80) {
            out += static_cast<char>(((*p & 0x03) << 6) | (p[1] & 0x3F));
            ++p;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// What an entry is, and for anything but a file or a folder, what to say of
// it. No type at all (a 7z's entry that keeps only its permissions) is an
// ordinary file, as every unpacker takes it.
ArchiveEntry::Kind kind_of(archive_entry* e, std::string& what) {
    switch (la().archive_entry_filetype(e)) {
        case 0:
        case AE_IFREG:
            // A hard link in a tar names an earlier entry instead of holding data.
            if (!la().archive_entry_hardlink(e)) return ArchiveEntry::Kind::file;
            what = "it is a link to another entry";
            return ArchiveEntry::Kind::other;
        case AE_IFDIR:
            return ArchiveEntry::Kind::folder;
        case AE_IFLNK:
            what = "it is a symbolic link";
            return ArchiveEntry::Kind::other;
        default:
            what = "it is not an ordinary file";
            return ArchiveEntry::Kind::other;
    }
}

// A 7z's header, checked before the library reads it: its unpacked size
// counted against the budget, then its lists against the entries' limit,
// unpacked here where it is packed. A header this reading cannot check is
// refused: the library would build its lists from it unchecked.
void check_7z_header(Source& src, Budget& budget, const ArchiveLimits& limits,
                     const std::string& too_much) {
    const std::optional<SevenZipStart> start = sevenzip_start(src.read_at(0, 32));
    if (!start || start->header_size == 0) return;
    // The description of a packed header is a few dozen bytes.
    const std::string head = src.read_at(start->header_at, 4096);
    const std::optional<uint64_t> unpacked = sevenzip_header_unpacked(head, start->header_size);
    budget.charge(unpacked.value_or(0));
    if (src.late || src.error) return;
    if (budget.over()) throw ArchiveError(too_much);
    if (!unpacked) return;  // not a 7z header: the library says what it is

    std::string header;
    if (static_cast<uint8_t>(head[0]) == 0x01) {
        header = src.read_at(start->header_at, *unpacked);
    } else {
        const std::optional<SevenZipPacked> packed = sevenzip_packed(head);
        using M = SevenZipPacked::Method;
        if (packed && packed->method == M::encrypted)
            throw ArchiveError("cannot be read (its list of entries is encrypted)");
        if (!packed || packed->method == M::other)
            throw ArchiveError("cannot be read (its list of entries is packed in a way murvex cannot check)");
        if (packed->size > limits.total_bytes) throw ArchiveError(too_much);
        std::string bytes = src.read_at(32 + packed->at, packed->size);
        if (src.late || src.error) return;
        std::string why;
        if (packed->method == M::copy) {
            header = std::move(bytes);
        } else if (std::optional<std::string> plain =
                       unpack_lzma(packed->method == M::lzma2, packed->properties, bytes,
                                   packed->unpacked, why)) {
            header = std::move(*plain);
        } else {
            throw ArchiveError("cannot be read (its list of entries " + why + ")");
        }
    }
    if (src.late || src.error) return;
    const std::optional<SevenZipCounts> n = sevenzip_counts(header, 4 * limits.entries);
    if (!n) throw ArchiveError("cannot be read (its list of entries is damaged)");
    // A folder packs one file or more, and a folder at most four streams.
    if (n->files > limits.entries || n->folders > limits.entries ||
        n->substreams > limits.entries || n->pack_streams > 4 * limits.entries)
        throw ArchiveError("the archive lists more than " + std::to_string(limits.entries) +
                           " entries");
}

// A ZIP's central directory, counted before the library takes it in whole.
ZipDirectory zip_directory_of(Source& src, uint64_t size, const ArchiveLimits& limits,
                              const std::string& too_much) {
    ZipDirectory d = zip_directory(
        [&src](uint64_t at, std::size_t n) { return src.late ? std::string() : src.read_at(at, n); },
        size, limits.entries, limits.total_bytes);
    if (src.late || src.error) return {};
    if (d.too_long) throw ArchiveError(too_much);
    return d;
}

// The entries of the first PKZIP's methods, by their names, each name's in
// the directory's order: the library hands out the same entries.
class OldMethods {
   public:
    void use(std::vector<ZipRecord> records) {
        records_ = std::move(records);
        taken_.assign(records_.size(), false);
    }
    const ZipRecord* take(const char* name) {
        for (std::size_t i = 0; name && i < records_.size(); ++i)
            if (!taken_[i] && records_[i].name == name) {
                taken_[i] = true;
                return &records_[i];
            }
        return nullptr;
    }

   private:
    std::vector<ZipRecord> records_;
    std::vector<bool> taken_;
};

// One reading of the archive by the library, from its start, within the
// limits: the listing at start, or the way to one file when it is opened
// again. Everything checked before the library reads is checked each time.
class Reading {
   public:
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    // Takes over `fd`, an ordinary file of `size` bytes. Throws ArchiveError.
    Reading(int fd, uint64_t size, const ArchiveLimits& limits, const ArchiveReads& reads)
        : limits_(limits),
          deadline_(reads.deadline),
          too_much_("the archive unpacks to more than " + amount(limits.total_bytes)) {
        try {
            src_.emplace(fd, reads);
        } catch (const std::system_error& e) {
            throw ArchiveError(e.code().message());
        }
        a_.reset(la().archive_read_new());
        if (!a_) throw ArchiveError("out of memory");
        budget_.emplace(a_.get(), *src_, limits.total_bytes);
        src_->over = [this] { return budget_->over(); };

        check_7z_header(*src_, *budget_, limits, too_much_);
        ZipDirectory zip = zip_directory_of(*src_, size, limits, too_much_);
        in_order_ = zip.records > limits.entries;
        old_methods_.use(std::move(zip.old_methods));
        unless_late();
        if (src_->error) throw ArchiveError(why(""));
        if (budget_->over()) throw ArchiveError(too_much_);
        src_->reader.seek(0, SEEK_SET);
        support_formats(a_.get(), in_order_);
        // An LHA header gives no character set; read its names as bytes.
        la().archive_read_set_format_option(a_.get(), "lha", "hdrcharset", "ISO-8859-1");
        la().archive_read_set_read_callback(a_.get(), read_source);
        la().archive_read_set_seek_callback(a_.get(), seek_source);
        la().archive_read_set_callback_data(a_.get(), &*src_);
        if (la().archive_read_open1(a_.get()) != ARCHIVE_OK) {
            unless_late();
            if (src_->stopped) throw ArchiveError(too_much_);
            const std::string refusal = "not an archive murvex can read (" + why("unknown format") + ")";
            // A file that could not be read may be anything.
            if (src_->error) throw ArchiveError(refusal);
            throw NotAnArchive(refusal);
        }
    }

    // A read that got no answer ends the reading: the reader is left to it.
    void unless_late() const {
        if (src_->late) throw ArchiveError(late_reason(deadline_));
    }
    // Why the library failed: the file's own error first.
    std::string why(const char* otherwise) const {
        return src_->error ? std::string(std::strerror(src_->error)) : error_of(a_.get(), otherwise);
    }
    const std::string& too_much() const { return too_much_; }
    bool spent() const { return src_->stopped || budget_->over(); }

    // The next entry's header; ARCHIVE_EOF at the end, below ARCHIVE_WARN
    // when it cannot be read.
    int next(archive_entry*& header) {
        budget_->begin();
        const int r = la().archive_read_next_header(a_.get(), &header);
        unless_late();
        return r;
    }
    bool is(int format) const {
        return (la().archive_format(a_.get()) & ARCHIVE_FORMAT_BASE_MASK) == format;
    }
    // Whether the files can be left in the archive until they are opened: a
    // ZIP read through its directory seeks to each entry, unpacking nothing
    // on the way.
    bool can_seek_entries() const { return is(ARCHIVE_FORMAT_ZIP) && !in_order_; }

    // The entry of the first PKZIP's methods `header` is, if it is one; it
    // is then unpacked here, the library cannot. Every header passed is
    // asked, so that a name given twice finds its own entry.
    const ZipRecord* old_method(archive_entry* header) {
        if (!is(ARCHIVE_FORMAT_ZIP)) return nullptr;
        return old_methods_.take(la().archive_entry_pathname(header));
    }

    // The entry's data read through, counted, its length and CRC-32 taken,
    // and kept in `e.bytes` when `keep`, up to the limit of a file; a fault
    // in it becomes the entry's problem. True when the reading reached its
    // budget, and so ends.
    bool read_data(ArchiveEntry& e, const ZipRecord* old, bool keep) {
        budget_->begin();
        if (old) return read_old_method(e, *old, keep);
        bool over_total = false;
        e.size = 0;
        uLong crc = crc32(0, nullptr, 0);
        char buf[64 * 1024];
        for (;;) {
            la_ssize_t n = la().archive_read_data(a_.get(), buf, sizeof buf);
            unless_late();
            if (n > 0) budget_->data(static_cast<std::size_t>(n));
            if (spent()) {
                over_total = true;
                break;
            }
            if (n == 0) break;
            if (n < 0) {
                // After a fault in one entry's data some formats still find
                // the next header; the next header read says whether this
                // one does.
                if (e.problem.empty()) e.problem = why("its data is damaged");
                break;
            }
            if (!e.problem.empty() || e.kind != ArchiveEntry::Kind::file) continue;
            if (e.size + static_cast<std::size_t>(n) > limits_.file_bytes) {
                e.problem = "it unpacks to more than " + amount(limits_.file_bytes);
                continue;
            }
            e.size += static_cast<std::size_t>(n);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buf), static_cast<uInt>(n));
            if (keep) e.bytes.append(buf, static_cast<std::size_t>(n));
        }
        if (over_total && e.problem.empty()) e.problem = too_much_;
        if (!e.problem.empty()) e.bytes = std::string();
        e.crc = static_cast<uint32_t>(crc);
        return over_total;
    }

   private:
    bool read_old_method(ArchiveEntry& e, const ZipRecord& old, bool keep) {
        std::string bytes;
        std::string why_not = unpack_old_method(
            [this](uint64_t at, std::size_t n) { return src_->read_aside(at, n); }, old,
            limits_.file_bytes, bytes);
        unless_late();
        budget_->data(bytes.size());
        if (spent()) {
            if (e.problem.empty()) e.problem = too_much_;
            return true;
        }
        if (e.problem.empty()) e.problem = std::move(why_not);
        e.size = bytes.size();
        e.crc = old.crc;
        if (keep && e.problem.empty()) e.bytes = std::move(bytes);
        return false;
    }

    ArchiveLimits limits_;
    std::chrono::milliseconds deadline_;
    OldMethods old_methods_;
    std::string too_much_;
    bool in_order_ = false;
    std::optional<Source> src_;  // before the archive, which reads from it to its end
    std::unique_ptr<archive, ArchiveFree> a_;
    std::optional<Budget> budget_;
};

// An entry as the header shows it, before its data: its name, its kind, and
// what is wrong with it already.
ArchiveEntry entry_of(Reading& r, archive_entry* header, std::size_t index,
                      const ArchiveLimits& limits) {
    ArchiveEntry e;
    e.index = index;
    const char* name = la().archive_entry_pathname(header);
    const char* name_fault = bad_name(name);
    e.path = name && !name_fault ? name : "entry " + std::to_string(index + 1);
    if (!name_fault && r.is(ARCHIVE_FORMAT_LHA))
        if (std::optional<std::string> bytes = latin1_bytes(name)) e.path = std::move(*bytes);
    std::string what;
    e.kind = kind_of(header, what);
    if (name_fault)
        e.problem = name_fault;
    else if (e.kind == ArchiveEntry::Kind::other)
        e.problem = what;
    else if (e.kind == ArchiveEntry::Kind::file && la().archive_entry_is_encrypted(header))
        e.problem = "it is encrypted";
    else if (la().archive_entry_size_is_set(header) && la().archive_entry_size(header) > 0 &&
             static_cast<uint64_t>(la().archive_entry_size(header)) > limits.file_bytes)
        e.problem = "it unpacks to more than " + amount(limits.file_bytes);
    return e;
}

// Whether the entry's data is read at all: an encrypted file's cannot be.
bool readable(const ArchiveEntry& e, archive_entry* header) {
    return !(e.kind == ArchiveEntry::Kind::file && la().archive_entry_is_encrypted(header));
}

// The archive file held open, its files unpacked again when opened.
class FileSource : public PackSource {
   public:
    FileSource(int fd, uint64_t size, const ArchiveLimits& limits, const ArchiveReads& reads)
        : fd_(fd), size_(size), limits_(limits), reads_(reads) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::optional<std::string> unpack(const PackedFile& f) const override {
        // A reading of its own, on a descriptor of its own: the Reading
        // closes what it is given. Its reads are positioned, so copies of
        // the program made by fork unpack from one archive at once.
        const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return std::nullopt;
        try {
            Utf8Names names;
            Reading r(fd, size_, limits_, reads_);
            for (std::size_t i = 0; i <= f.entry; ++i) {
                archive_entry* header = nullptr;
                if (r.next(header) < ARCHIVE_WARN || r.spent()) break;
                const ZipRecord* old = r.old_method(header);
                if (i < f.entry) continue;  // sought past, nothing unpacked
                ArchiveEntry e = entry_of(r, header, i, limits_);
                if (!e.problem.empty() || !readable(e, header)) break;
                r.read_data(e, old, true);
                // The archive changed since it was listed: not what it was.
                if (!e.problem.empty() || e.size != f.size || e.crc != f.crc) break;
                return std::move(e.bytes);
            }
        } catch (const ArchiveError&) {
        }
        errno = EIO;
        return std::nullopt;
    }

   private:
    int fd_;
    uint64_t size_;
    ArchiveLimits limits_;
    ArchiveReads reads_;
};

}  // namespace

Archive read_archive(const std::string& path, const ArchiveLimits& limits,
                     const ArchiveReads& reads) {
    if (!la().why.empty()) throw ArchiveError("libarchive cannot be opened: " + la().why);
    // Only an ordinary file, and without waiting: a FIFO put in its place
    // meanwhile cannot hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw ArchiveError(std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ArchiveError("neither a directory nor an archive");
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // The file stays open for the files unpacked again when opened: the
    // same file, whatever is put at its path meanwhile.
    const int kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
        const int e = errno;
        ::close(fd);
        throw ArchiveError(std::strerror(e));
    }
    auto source = std::make_shared<FileSource>(kept, size, limits, reads);

    Utf8Names names;
    Reading r(fd, size, limits, reads);
    std::vector<ArchiveEntry> entries;
    std::vector<LeftOut> stops;
    auto stop_after = [&](const std::string& why) {
        stops.push_back({entries.empty() ? "every entry"
                                         : "the rest of the archive after " + entries.back().path,
                         why});
    };
    bool left_in_archive = false;
    for (;;) {
        archive_entry* header = nullptr;
        const int got = r.next(header);
        if (got == ARCHIVE_EOF) break;
        // A header that cannot be read ends the reading: where the next one
        // starts is not known. One that takes the reading past its budget
        // ends it too.
        if (got < ARCHIVE_WARN || r.spent()) {
            const std::string reason = r.spent() ? r.too_much() : r.why("the archive is damaged");
            if (entries.empty())
                throw ArchiveError(r.spent() ? reason : "cannot be read (" + reason + ")");
            stop_after(reason);
            break;
        }
        // Counted before anything is kept for the entry.
        if (entries.size() == limits.entries) {
            stop_after("more than " + std::to_string(limits.entries) + " entries");
            break;
        }
        ArchiveEntry e = entry_of(r, header, entries.size(), limits);
        // Every entry is read through, whatever becomes of it: skipping it
        // unpacks it just the same in a compressed tar or a solid 7z or RAR,
        // but out of sight of the limit. A file of an archive whose entries
        // can be sought out is checked and left there until it is opened.
        const bool keep = !r.can_seek_entries();
        const ZipRecord* old = r.old_method(header);
        const bool over_total =
            readable(e, header) && r.read_data(e, e.kind == ArchiveEntry::Kind::file ? old : nullptr, keep);
        left_in_archive = left_in_archive || (!keep && e.problem.empty() && e.size > 0);
        entries.push_back(std::move(e));
        if (over_total) {
            stop_after(r.too_much());
            break;
        }
    }
    Archive out = arrange(std::move(entries), std::move(stops));
    out.path = path;
    if (left_in_archive) out.source = std::move(source);
    return out;
}

}  // namespace con
