// read_archive over libarchive: every entry read once, in the archive's
// order, its bytes kept in memory within the limits. The library reads the
// file through our callbacks, by a reader thread within the deadline, so that
// every byte it takes is counted, headers as well as data.
#include "console/dos/archive.h"

#include <archive.h>
#include <archive_entry.h>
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
#include "console/dos/sevenzip.h"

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
// others would start an outside program on the data.
void support_formats(archive* a) {
    const LibArchive& l = la();
    for (auto support :
         {l.archive_read_support_format_7zip,    l.archive_read_support_format_ar,
          l.archive_read_support_format_cab,     l.archive_read_support_format_cpio,
          l.archive_read_support_format_iso9660, l.archive_read_support_format_lha,
          l.archive_read_support_format_rar,     l.archive_read_support_format_rar5,
          l.archive_read_support_format_tar,     l.archive_read_support_format_warc,
          l.archive_read_support_format_xar,     l.archive_read_support_format_zip,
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
    Source(int fd, const ArchiveReads& reads) : reader(fd, reads.deadline, reads.before_read) {}
    FileReader reader;
    uint64_t handed = 0;   // bytes read from the file and handed to the library
    bool late = false;     // a read got no answer: the file is given up
    int error = 0;         // errno of a failed read or seek
    std::function<bool()> over;  // whether the reading has used up its budget
    bool stopped = false;  // a read refused because it had

    // Exactly `n` bytes at `at`, or fewer at the end of the file.
    std::string read_at(uint64_t at, std::size_t n) {
        std::string out;
        FileReader::Result r = reader.seek(static_cast<int64_t>(at), SEEK_SET);
        while (!r.late && !r.error && out.size() < n) {
            r = reader.read(false);
            if (r.late || r.error || r.got == 0) break;
            handed += r.got;
            out.append(reinterpret_cast<const char*>(reader.data()),
                       std::min(r.got, n - out.size()));
        }
        late = late || r.late;
        if (r.error) error = r.error;
        return out;
    }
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

ArchiveEntry::Kind kind_of(archive_entry* e) {
    switch (la().archive_entry_filetype(e)) {
        case AE_IFREG:
            // A hard link in a tar names an earlier entry instead of holding data.
            return la().archive_entry_hardlink(e) ? ArchiveEntry::Kind::other
                                                  : ArchiveEntry::Kind::file;
        case AE_IFDIR:
            return ArchiveEntry::Kind::folder;
        default:
            return ArchiveEntry::Kind::other;
    }
}

// The unpacked size of a 7z's header, counted before the library unpacks it.
void charge_7z_header(Source& src, Budget& budget) {
    const std::optional<SevenZipStart> start = sevenzip_start(src.read_at(0, 32));
    if (start) {
        // The description of a packed header is a few dozen bytes.
        const std::string head = src.read_at(start->header_at, 4096);
        budget.charge(sevenzip_header_unpacked(head, start->header_size).value_or(0));
    }
    src.reader.seek(0, SEEK_SET);
}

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

    std::optional<Source> src;  // declared before the archive, which reads from it to its end
    try {
        src.emplace(fd, reads);
    } catch (const std::system_error& e) {
        throw ArchiveError(e.code().message());
    }
    Utf8Names names;
    std::unique_ptr<archive, ArchiveFree> a(la().archive_read_new());
    if (!a) throw ArchiveError("out of memory");
    Budget budget(a.get(), *src, limits.total_bytes);
    src->over = [&budget] { return budget.over(); };
    const std::string too_much = "the archive unpacks to more than " + amount(limits.total_bytes);
    // A read that got no answer ends the reading: the reader is left to it.
    auto unless_late = [&] {
        if (src->late) throw ArchiveError(late_reason(reads.deadline));
    };
    // Why the library failed: the file's own error first.
    auto why = [&](const char* otherwise) {
        return src->error ? std::string(std::strerror(src->error)) : error_of(a.get(), otherwise);
    };

    support_formats(a.get());
    // An LHA header gives no character set; read its names as bytes.
    la().archive_read_set_format_option(a.get(), "lha", "hdrcharset", "ISO-8859-1");
    charge_7z_header(*src, budget);
    unless_late();
    if (src->error) throw ArchiveError(why(""));
    if (budget.over()) throw ArchiveError(too_much);
    la().archive_read_set_read_callback(a.get(), read_source);
    la().archive_read_set_seek_callback(a.get(), seek_source);
    la().archive_read_set_callback_data(a.get(), &*src);
    if (la().archive_read_open1(a.get()) != ARCHIVE_OK) {
        unless_late();
        if (src->stopped) throw ArchiveError(too_much);
        const std::string refusal = "not an archive murvex can read (" + why("unknown format") + ")";
        // A file that could not be read may be anything.
        if (src->error) throw ArchiveError(refusal);
        throw NotAnArchive(refusal);
    }

    std::vector<ArchiveEntry> entries;
    std::vector<LeftOut> stops;
    auto stop_after = [&](const std::string& why) {
        stops.push_back({entries.empty() ? "every entry"
                                         : "the rest of the archive after " + entries.back().path,
                         why});
    };
    char buf[64 * 1024];
    for (;;) {
        budget.begin();
        archive_entry* header = nullptr;
        int r = la().archive_read_next_header(a.get(), &header);
        unless_late();
        if (r == ARCHIVE_EOF) break;
        // A header that cannot be read ends the reading: where the next one
        // starts is not known. One that takes the reading past its budget
        // ends it too.
        const bool spent = src->stopped || budget.over();
        if (r < ARCHIVE_WARN || spent) {
            const std::string reason = spent ? too_much : why("the archive is damaged");
            if (entries.empty()) throw ArchiveError(spent ? reason : "cannot be read (" + reason + ")");
            stop_after(reason);
            break;
        }
        // Counted before anything is kept for the entry.
        if (entries.size() == limits.entries) {
            stop_after("more than " + std::to_string(limits.entries) + " entries");
            break;
        }
        ArchiveEntry e;
        const char* name = la().archive_entry_pathname(header);
        const char* name_fault = bad_name(name);
        e.path = name && !name_fault ? name : "entry " + std::to_string(entries.size() + 1);
        if (!name_fault && (la().archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_LHA)
            if (std::optional<std::string> bytes = latin1_bytes(name)) e.path = std::move(*bytes);
        e.kind = kind_of(header);
        if (name_fault)
            e.problem = name_fault;
        else if (e.kind == ArchiveEntry::Kind::file && la().archive_entry_is_encrypted(header))
            e.problem = "it is encrypted";
        else if (la().archive_entry_size_is_set(header) && la().archive_entry_size(header) > 0 &&
                 static_cast<uint64_t>(la().archive_entry_size(header)) > limits.file_bytes)
            e.problem = "it unpacks to more than " + amount(limits.file_bytes);

        // Every entry is read through, whatever becomes of it: skipping it
        // unpacks it just the same in a compressed tar or a solid 7z or RAR,
        // but out of sight of the limit.
        budget.begin();
        bool over_total = false;
        if (!(e.kind == ArchiveEntry::Kind::file && la().archive_entry_is_encrypted(header))) {
            for (;;) {
                la_ssize_t n = la().archive_read_data(a.get(), buf, sizeof buf);
                unless_late();
                if (n > 0) budget.data(static_cast<std::size_t>(n));
                if (src->stopped || budget.over()) {
                    over_total = true;
                    break;
                }
                if (n == 0) break;
                if (n < 0) {
                    // After a fault in one entry's data some formats still
                    // find the next header; the next header read says
                    // whether this one does.
                    if (e.problem.empty()) e.problem = why("its data is damaged");
                    break;
                }
                if (!e.problem.empty() || e.kind != ArchiveEntry::Kind::file) continue;
                if (e.bytes.size() + static_cast<std::size_t>(n) > limits.file_bytes) {
                    e.problem = "it unpacks to more than " + amount(limits.file_bytes);
                    e.bytes = std::string();
                    continue;
                }
                e.bytes.append(buf, static_cast<std::size_t>(n));
            }
        }
        if (over_total && e.problem.empty()) e.problem = too_much;
        if (!e.problem.empty()) e.bytes = std::string();
        entries.push_back(std::move(e));
        if (over_total) {
            stop_after(too_much);
            break;
        }
    }
    Archive out = arrange(std::move(entries), std::move(stops));
    out.path = path;
    return out;
}

}  // namespace con
