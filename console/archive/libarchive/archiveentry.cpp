#include "console/archive/libarchive/archiveentry.h"

#include <cstring>
#include <optional>

namespace con::archives {

namespace {

// The longest name kept: Linux's own limit for one step of a path, and
// more than enough for a path inside a pack.
constexpr std::size_t max_step = 255;
constexpr std::size_t max_path = 4096;

}  // namespace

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

namespace {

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

}  // namespace

ArchiveEntry entry_of(archive_entry* header, std::size_t index, const ArchiveLimits& limits,
                      bool lha) {
    ArchiveEntry e;
    e.index = index;
    const char* name = la().archive_entry_pathname(header);
    const char* name_fault = bad_name(name);
    e.path = name && !name_fault ? name : "entry " + std::to_string(index + 1);
    if (!name_fault && lha)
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

bool readable(const ArchiveEntry& e, archive_entry* header) {
    return !(e.kind == ArchiveEntry::Kind::file && la().archive_entry_is_encrypted(header));
}

}  // namespace con::archives
