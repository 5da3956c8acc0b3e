// read_archive over libarchive: every entry read once, in the archive's
// order, its bytes kept in memory within the limits.
#include "console/dos/archive.h"

#include <archive.h>
#include <archive_entry.h>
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

// The longest name kept: Linux's own limit for one step of a path, and
// more than enough for a path inside a pack.
constexpr std::size_t max_step = 255;
constexpr std::size_t max_path = 4096;

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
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
    for (auto support : {archive_read_support_format_7zip, archive_read_support_format_ar,
                         archive_read_support_format_cab, archive_read_support_format_cpio,
                         archive_read_support_format_iso9660, archive_read_support_format_lha,
                         archive_read_support_format_rar, archive_read_support_format_rar5,
                         archive_read_support_format_tar, archive_read_support_format_warc,
                         archive_read_support_format_xar, archive_read_support_format_zip})
        support(a);
    for (auto support : {archive_read_support_filter_bzip2, archive_read_support_filter_compress,
                         archive_read_support_filter_gzip, archive_read_support_filter_lz4,
                         archive_read_support_filter_lzip, archive_read_support_filter_lzma,
                         archive_read_support_filter_xz, archive_read_support_filter_zstd})
        support(a);
}

std::string error_of(archive* a, const char* otherwise) {
    const char* e = archive_error_string(a);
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
    switch (archive_entry_filetype(e)) {
    case AE_IFREG:
        // A hard link in a tar names an earlier entry instead of holding data.
        return archive_entry_hardlink(e) ? ArchiveEntry::Kind::other : ArchiveEntry::Kind::file;
    case AE_IFDIR:
        return ArchiveEntry::Kind::folder;
    default:
        return ArchiveEntry::Kind::other;
    }
}

}  // namespace

Archive read_archive(const std::string& path, const ArchiveLimits& limits) {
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
    std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
    if (!a) throw ArchiveError("out of memory");
    support_formats(a.get());
    if (archive_read_open_fd(a.get(), fd, 64 * 1024) != ARCHIVE_OK)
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
        int r = archive_read_next_header(a.get(), &header);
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
        const char* name = archive_entry_pathname(header);
        const char* name_fault = bad_name(name);
        e.path = name && !name_fault ? name : "entry " + std::to_string(entries.size() + 1);
        e.kind = kind_of(header);
        if (name_fault)
            e.problem = name_fault;
        else if (e.kind == ArchiveEntry::Kind::file && archive_entry_is_encrypted(header))
            e.problem = "it is encrypted";
        else if (archive_entry_size_is_set(header) && archive_entry_size(header) > 0 &&
                 static_cast<uint64_t>(archive_entry_size(header)) > limits.file_bytes)
            e.problem = "it unpacks to more than " + amount(limits.file_bytes);

        // Every entry is read through, whatever becomes of it: skipping it
        // unpacks it just the same in a compressed tar or a solid 7z or RAR,
        // but out of sight of the limit.
        bool over_total = false;
        if (!(e.kind == ArchiveEntry::Kind::file && archive_entry_is_encrypted(header))) {
            for (;;) {
                la_ssize_t n = archive_read_data(a.get(), buf, sizeof buf);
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
