// The ZIP container around the old PKZIP packings: a packed stream, an
// archive of files each packed by one method, with the CRC and sizes
// unzip and libarchive check.
#include <zlib.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pkzip_encode.h"

namespace vtest {

// Picks the packer by ZIP method: methods 2 to 5 are reduce with factor method − 1, so method 2
// gets factor 1 and method 5 gets factor 4. Any method outside 1 to 6 throws.
std::string pkzip_pack(std::string_view data, const Packing& packing) {
    switch (packing.method) {
    case 1:
        return shrink(data, packing.prune_every);
    case 2:
    case 3:
    case 4:
    case 5:
        return reduce(data, packing.method - 1, packing.repeats);
    case 6:
        return implode(data, packing.flags, packing.repeats);
    }
    throw std::invalid_argument("no packer for ZIP method " + std::to_string(packing.method));
}

namespace {

// Appends the low `n` bytes of `v`, lowest first, as ZIP's little-endian fields need; le(s,
// 0x04034b50, 4) appends 50 4B 03 04.
void le(std::string& out, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string pkzip_archive(const std::vector<PkzipFile>& files, const Packing& packing) {
    // A fixed DOS stamp, hour << 11 | minute << 5, so the same files always give the same archive
    // bytes.
    constexpr uint32_t dos_time = (12 << 11) | (30 << 5);               // 12:30
    constexpr uint32_t dos_date = ((1991 - 1980) << 9) | (6 << 5) | 1;  // 1 June 1991
    // Only implode's window and tree choices go into the general purpose bits; every other method
    // gets 0.
    const uint16_t flags = packing.method == 6 ? packing.flags : 0;
    std::string body, directory;
    for (const PkzipFile& f : files) {
        const std::string packed = pkzip_pack(f.bytes, packing);
        // The CRC is taken over the unpacked bytes, since that is what an unpacker checks after
        // decoding.
        const uint32_t crc = static_cast<uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(f.bytes.data()), static_cast<uInt>(f.bytes.size())));
        // Taken before this file's local header is appended, because the central entry must point
        // at that header.
        const uint32_t offset = static_cast<uint32_t>(body.size());
        std::string common;  // from the version needed to the extra field's length
        // The central entry repeats the local header's fields in the same order, from the version
        // needed to the extra field's length, so one string serves both.
        le(common, 10, 2);
        le(common, flags, 2);
        le(common, static_cast<uint32_t>(packing.method), 2);
        le(common, dos_time, 2);
        le(common, dos_date, 2);
        le(common, crc, 4);
        le(common, static_cast<uint32_t>(packed.size()), 4);
        le(common, static_cast<uint32_t>(f.bytes.size()), 4);
        le(common, static_cast<uint32_t>(f.name.size()), 2);
        le(common, 0, 2);
        le(body, 0x04034b50, 4);
        body += common + f.name + packed;
        le(directory, 0x02014b50, 4);
        le(directory, 10, 2);  // made by PKZIP 1.0 on DOS
        directory += common;
        le(directory, 0, 2);     // comment
        le(directory, 0, 2);     // disk
        le(directory, 0, 2);     // internal attributes
        le(directory, 0x20, 4);  // DOS: archive bit
        le(directory, offset, 4);
        directory += f.name;
    }
    std::string end;
    le(end, 0x06054b50, 4);
    // The two zero disk numbers, written as one four-byte field.
    le(end, 0, 4);
    le(end, static_cast<uint32_t>(files.size()), 2);
    le(end, static_cast<uint32_t>(files.size()), 2);
    le(end, static_cast<uint32_t>(directory.size()), 4);
    // The directory starts right after the last file's data, so its offset is the body's length.
    le(end, static_cast<uint32_t>(body.size()), 4);
    le(end, 0, 2);
    return body + directory + end;
}

void make_pkzip(const std::filesystem::path& zip, const std::vector<PkzipFile>& files,
                const Packing& packing) {
    std::ofstream(zip, std::ios::binary) << pkzip_archive(files, packing);
}

}  // namespace vtest
