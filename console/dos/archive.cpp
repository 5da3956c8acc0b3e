// read_archive over libarchive: every entry read once, in the archive's
// order, its bytes kept in memory within the limits.
#include "console/dos/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/dos/archivetree.h"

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
    X(archive_read_data)                    \
    X(archive_read_free)                    \
    X(archive_read_new)                     \
    X(archive_read_next_header)             \
    X(archive_read_open_fd)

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

}  // namespace

Archive read_archive(const std::string& path, const ArchiveLimits& limits) {
    if (!la().why.empty()) throw ArchiveError("libarchive cannot be opened: " + la().why);
    // Only an ordinary file, and without waiting: a FIFO put in its place
    // meanwhile cannot hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw ArchiveError(std::strerror(errno));
    // Closed on every way out, after the library is done with it.
    struct FdClose {
        int fd;
        ~FdClose() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw ArchiveError("neither a directory nor an archive");
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    Utf8Names names;
    std::unique_ptr<archive, ArchiveFree> a(la().archive_read_new());
    if (!a) throw ArchiveError("out of memory");
    support_formats(a.get());
    if (la().archive_read_open_fd(a.get(), fd, 64 * 1024) != ARCHIVE_OK)
        throw ArchiveError("not an archive murvex can read (" +
                           error_of(a.get(), "unknown format") + ")");

    std::vector<ArchiveEntry> entries;
    std::vector<LeftOut> stops;
    std::size_t unpacked = 0;
    auto stop_after = [&](const std::string& why) {
        stops.push_back({entries.empty() ? "every entry"
                                         : "the rest of the archive after " + entries.back().path,
                         why});
    };
    char buf[64 * 1024];
    for (;;) {
        archive_entry* header = nullptr;
        int r = la().archive_read_next_header(a.get(), &header);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) {
            // A header that cannot be read ends the reading: where the next
            // one starts is not known.
            const std::string why = error_of(a.get(), "the archive is damaged");
            if (entries.empty()) throw ArchiveError("cannot be read (" + why + ")");
            stop_after(why);
            break;
        }
        if (entries.size() == limits.entries) {
            stop_after("more than " + std::to_string(limits.entries) + " entries");
            break;
        }
        ArchiveEntry e;
        const char* name = la().archive_entry_pathname(header);
        const char* name_fault = bad_name(name);
        e.path = name && !name_fault ? name : "entry " + std::to_string(entries.size() + 1);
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
        bool over_total = false;
        if (!(e.kind == ArchiveEntry::Kind::file && la().archive_entry_is_encrypted(header))) {
            for (;;) {
                la_ssize_t n = la().archive_read_data(a.get(), buf, sizeof buf);
                if (n == 0) break;
                if (n < 0) {
                    // After a fault in one entry's data some formats still
                    // find the next header; the next header read says
                    // whether this one does.
                    if (e.problem.empty()) e.problem = error_of(a.get(), "its data is damaged");
                    break;
                }
                unpacked += static_cast<std::size_t>(n);
                if (unpacked > limits.total_bytes) {
                    over_total = true;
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
        const std::string too_much =
            "the archive unpacks to more than " + amount(limits.total_bytes);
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
