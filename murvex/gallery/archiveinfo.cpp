/*
 * Recognises an archive by its first bytes and, for ZIP, ARJ, LHA and ARC, walks the entry headers
 * to collect packing methods and per-entry dates into an ArchiveInfo. Each reader steps from
 * header to header by the sizes the headers declare, and stops where a span fails has(), a
 * signature is wrong or a step would not move forward. Names are folded the same way when stored
 * and when looked up by entrydate, so a lookup ignores ASCII case and slash direction.
 */
#include "murvex/gallery/archiveinfo.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace murvex {

namespace {

struct Bytes {
    std::string_view s;
    // Compares n against what remains after at, rather than at + n against the size, so a huge
    // length cannot wrap around and pass.
    bool has(std::size_t at, std::size_t n) const { return at <= s.size() && n <= s.size() - at; }
    unsigned b(std::size_t at) const { return static_cast<unsigned char>(s[at]); }
    // Byte at+1 is the high one. le32 joins two such halves. Neither checks bounds, which is
    // has()'s job.
    uint32_t le16(std::size_t at) const { return b(at) | b(at + 1) << 8; }
    uint32_t le32(std::size_t at) const { return le16(at) | le16(at + 2) << 16; }
};

// A name as entries are matched: ASCII letters lower-case, '\\' a '/'.
std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\\') c = '/';
    }
    return out;
}

void date(ArchiveInfo& info, std::string_view name, const std::string& when) {
    // An entry with an empty name or an unreadable date is not stored. A later entry whose folded
    // name is the same overwrites the earlier date.
    if (!name.empty() && !when.empty()) info.dates[folded(name)] = when;
}

// Seconds since 1970 as "YYYY-MM-DD HH:MM", in UTC.
std::string unixdatetime(uint32_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // An empty string when the seconds cannot be broken down into a calendar time.
    if (!gmtime_r(&t, &tm)) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min);
    return buf;
}

void method(ArchiveInfo& info, const std::string& m) {
    // A linear search keeps methods unique while preserving the order they were first met.
    if (std::find(info.methods.begin(), info.methods.end(), m) == info.methods.end())
        info.methods.push_back(m);
}

std::string numbered(const char* what, unsigned n) {
    return std::string(what) + " " + std::to_string(n);
}

std::string zipmethod(unsigned m) {
    switch (m) {
    case 0:
        return "stored";
    case 1:
        return "shrunk";
    case 2:
    case 3:
    case 4:
    case 5:
        return "reduced";
    case 6:
        return "imploded";
    case 8:
        return "deflated";
    case 9:
        return "deflate64";
    case 12:
        return "bzip2";
    case 14:
        return "LZMA";
    case 93:
        return "Zstandard";
    case 95:
        return "xz";
    case 98:
        return "PPMd";
    case 99:
        return "AES encrypted";
    }
    // Unlisted codes come out numbered, so 7 gives "method 7".
    return numbered("method", m);
}

// The central directory, found by its end record at most 64 KiB (its
// comment) from the end.
void readzip(const Bytes& z, ArchiveInfo& info) {
    // 22 bytes is the end record without its comment, so anything shorter cannot hold one.
    if (z.s.size() < 22) return;
    std::size_t end = z.s.size() - 22;
    // The search walks backward from the last place an end record can start, at most 65535 bytes
    // further back. A 100-byte file scans offsets 78 down to 0.
    const std::size_t lowest = end > 65535 ? end - 65535 : 0;
    for (;; --end) {
        if (z.le32(end) == 0x06054b50) break;
        if (end == lowest) return;
    }
    // The directory stands just before its end record, whatever offset it
    // gives (a self-extracting archive's counts from its program).
    const uint32_t size = z.le32(end + 12);
    // A directory larger than the bytes before its end record cannot fit, and the subtraction
    // below would underflow.
    if (size > end) return;
    std::size_t at = end - size;
    // Each directory entry is 46 fixed bytes plus its name, extra field and comment. The walk
    // stops at the first entry lacking its signature or its fixed part.
    for (std::size_t n = 0; n < archiveinfomost && z.has(at, 46) && z.le32(at) == 0x02014b50; ++n) {
        const std::size_t name = z.le16(at + 28), extra = z.le16(at + 30),
                          comment = z.le16(at + 32);
        if (!z.has(at + 46, name)) return;
        method(info, zipmethod(z.le16(at + 10)));
        // The method is read at offset 10, the time at 12 and the date at 14. dosdatetime takes
        // the date first.
        const std::string when = dosdatetime(static_cast<uint16_t>(z.le16(at + 14)),
                                             static_cast<uint16_t>(z.le16(at + 12)));
        date(info, z.s.substr(at + 46, name), when);
        at += 46 + name + extra + comment;
    }
}

// ARJ: the main header, then a header for each file, each "60 EA", its
// size, its basic header and CRC, its extended headers, then its data.
void readarj(const Bytes& a, ArchiveInfo& info) {
    std::size_t at = 0;
    // n counts the main header too, hence <= so that archiveinfomost file headers can still follow
    // it.
    for (std::size_t n = 0;
         n <= archiveinfomost && a.has(at, 4) && a.b(at) == 0x60 && a.b(at + 1) == 0xEA; ++n) {
        const std::size_t size = a.le16(at + 2);
        if (size == 0) return;  // the archive's end
        const std::size_t h = at + 4;
        // 30 bytes cover the basic header fields read below. has(h, size + 4) also covers the 4
        // bytes that follow it.
        if (size < 30 || !a.has(h, size + 4)) return;
        const std::size_t first = a.b(h);
        std::size_t next = h + size + 4;
        // Extended headers, each its size first, none after an empty one.
        for (std::size_t x; a.has(next, 2) && (x = a.le16(next)) != 0;) next += 2 + x + 4;
        // Steps past the zero size that ended the extended headers.
        next += 2;
        // Header 0 is the archive's main header. Only its size and extended headers are skipped,
        // with no method, name, date or data read.
        if (n > 0) {
            static const char* const arjmethods[] = {"stored", "compressed most", "compressed",
                                                     "compressed faster", "compressed fastest"};
            const unsigned m = a.b(h + 5);
            method(info, m < 5 ? arjmethods[m] : numbered("method", m));
            const std::size_t nameat = h + first;
            // The name begins first bytes into the basic header and must end with a NUL inside it,
            // or no date is stored.
            const std::size_t nameend = a.s.find('\0', nameat);
            // An archive made on Unix (host 2) dates in seconds since 1970.
            const std::string when = a.b(h + 3) == 2
                                         ? unixdatetime(a.le32(h + 8))
                                         : dosdatetime(static_cast<uint16_t>(a.le16(h + 10)),
                                                       static_cast<uint16_t>(a.le16(h + 8)));
            if (nameat < h + size && nameend != std::string_view::npos && nameend < h + size)
                date(info, a.s.substr(nameat, nameend - nameat), when);
            next += a.le32(h + 12);  // the packed data
        }
        // A next at or before at would re-read the same bytes forever, so the walk stops.
        if (next <= at) return;
        at = next;
    }
}

// LHA: a header for each file, "-lhN-" its method, its data after it;
// levels 0 and 1 dated as DOS dates, level 2 in seconds since 1970.
void readlha(const Bytes& l, ArchiveInfo& info) {
    std::size_t at = 0;
    // A zero first byte ends the archive. 24 bytes cover every field read before the level decides
    // the layout.
    for (std::size_t n = 0; n < archiveinfomost && l.has(at, 24) && l.b(at) != 0; ++n) {
        const unsigned level = l.b(at + 20);
        const std::string m(l.s.substr(at + 2, 5));
        if (m.size() != 5 || m[0] != '-' || m[4] != '-') return;
        // Only the three characters between the dashes are kept, so "-lh5-" gives "lh5".
        method(info, m.substr(1, 3));
        const uint32_t packed = l.le32(at + 7);
        std::size_t next;
        std::string name, when;
        if (level <= 1) {
            const std::size_t hsize = l.b(at), namelen = l.b(at + 21);
            if (!l.has(at + 22, namelen)) return;
            name = l.s.substr(at + 22, namelen);
            when = dosdatetime(static_cast<uint16_t>(l.le16(at + 17)),
                               static_cast<uint16_t>(l.le16(at + 15)));
            // The size byte does not count the header's first two bytes, hence the + 2 before the
            // packed data.
            next = at + 2 + hsize + packed;
        } else if (level == 2) {
            // At level 2 the first 16 bits give the whole header's size.
            const std::size_t hsize = l.le16(at);
            when = unixdatetime(l.le32(at + 15));
            // The name is an extended header's, type 1.
            for (std::size_t x = at + 24; l.has(x, 3) && x < at + hsize;) {
                const std::size_t xsize = l.le16(x);
                if (xsize < 3 || !l.has(x, xsize)) break;
                if (l.b(x + 2) == 1) name = l.s.substr(x + 3, xsize - 3);
                x += xsize;
            }
            next = at + hsize + packed;
        } else {
            return;
        }
        // Levels 0 and 1 take their name from the basic header, level 2 from an extended one; an
        // empty name or date stores nothing.
        date(info, name, when);
        if (next <= at) return;
        at = next;
    }
}

// ARC: 1A, the method (0 ends), a 13-byte name, the packed size, the DOS
// date and time; an original size after them but in the oldest method.
void readarc(const Bytes& a, ArchiveInfo& info) {
    // Index 0 is never used, because method 0 ends the archive above.
    static const char* const arcmethods[] = {"",         "stored",   "stored",   "packed",
                                             "squeezed", "crunched", "crunched", "crunched",
                                             "crunched", "squashed"};
    std::size_t at = 0;
    for (std::size_t n = 0; n < archiveinfomost && a.has(at, 2) && a.b(at) == 0x1A; ++n) {
        const unsigned m = a.b(at + 1);
        if (m == 0) return;
        // Method 1 headers lack the 4-byte size that the others carry, so they take 25 bytes
        // before the data against 29.
        const std::size_t header = m == 1 ? 25 : 29;
        if (!a.has(at, header)) return;
        method(info, m < 10 ? arcmethods[m] : numbered("method", m));
        // The 13-byte name field is cut at its first NUL. With no NUL, all 13 bytes are kept.
        const std::string_view raw = a.s.substr(at + 2, 13);
        date(info, raw.substr(0, raw.find('\0')),
             dosdatetime(static_cast<uint16_t>(a.le16(at + 19)),
                         static_cast<uint16_t>(a.le16(at + 21))));
        // The packed size at offset 15 skips the data to reach the next header.
        at += header + a.le32(at + 15);
    }
}

}  // namespace

std::string entrydate(const ArchiveInfo& info, std::string_view name) {
    const auto it = info.dates.find(folded(name));
    return it == info.dates.end() ? std::string() : it->second;
}

std::string dosdatetime(uint16_t date, uint16_t time) {
    // The year is counted from 1980 in bits 9-15, the month in bits 5-8 and the day in bits 0-4.
    // The hour sits in bits 11-15 and the minute in bits 5-10, and the seconds are dropped, so
    // time 0x6A40 gives 13:18.
    const unsigned year = 1980 + (date >> 9), month = date >> 5 & 15, day = date & 31;
    const unsigned hour = time >> 11, minute = time >> 5 & 63;
    // A zero month or day, or an hour or minute out of range, gives an empty string. A day past
    // the end of a short month still passes.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u", year, month, day, hour, minute);
    return buf;
}

ArchiveInfo archiveinfo(std::string_view bytes) {
    const Bytes b{bytes};
    ArchiveInfo info;
    // The tests run in order and the first match decides. An end record at the very start is a ZIP
    // with no entries.
    if (bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06")) {
        info.format = "ZIP";
        readzip(b, info);
    } else if (b.has(0, 2) && b.b(0) == 0x60 && b.b(1) == 0xEA) {
        info.format = "ARJ";
        readarj(b, info);
    } else if (b.has(0, 7) && bytes[2] == '-' && bytes[3] == 'l' && bytes[6] == '-') {
        info.format = "LHA";
        readlha(b, info);
    } else if (b.has(0, 2) && b.b(0) == 0x1A && b.b(1) > 0 && b.b(1) < 20) {
        info.format = "ARC";
        readarc(b, info);
    } else if (bytes.starts_with("ZOO ")) {
        // ZOO, 7z, RAR and gzip are named from their signatures alone, with no methods or dates
        // read.
        info.format = "ZOO";
    } else if (bytes.starts_with("7z\xbc\xaf\x27\x1c")) {
        info.format = "7z";
    } else if (bytes.starts_with("Rar!")) {
        info.format = "RAR";
    } else if (bytes.starts_with("\x1f\x8b")) {
        info.format = "gzip";
    }
    return info;
}

}  // namespace murvex
