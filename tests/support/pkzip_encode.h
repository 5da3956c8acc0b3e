// Packers of the old PKZIP methods, for the tests of their decoders: shrink,
// reduce with each factor and implode with either window and either set of
// trees, and whole ZIP files of entries so packed, for `unzip -p` and the
// archive reader. They pack correctly, not well: greedy matching, and codes
// sized by plain Huffman lengths. Each also makes what only some packers
// make, so that the decoders meet it: shrink prunes on demand, reduce and
// implode reach back before the first byte for runs of zeros.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vtest {

// Bits lowest first, as the decoders read them; for streams made by hand too.
class LsbWriter {
public:
    void put(uint32_t value, int n);      // n at most 32
    void put_code(uint32_t code, int n);  // a tree's code: its highest bit first
    std::string finish();                 // the bytes, the last one filled with zeros

private:
    std::string out_;
    uint64_t acc_ = 0;
    int have_ = 0;
};

// LZW with the code size raised (256, 1) just before a code needs it, and
// the table pruned of its leaves (256, 2) when full or, with `prune_every`,
// after that many new codes (at the first chance that leaves the table in a
// shape all decoders agree on).
std::string shrink(std::string_view data, unsigned prune_every = 0);

// Follower sets of up to 32 bytes for each byte, over repeats behind the
// escape 144 reaching as far as `factor` (1 to 4) lets; `repeats` false:
// bytes only.
std::string reduce(std::string_view data, int factor, bool repeats = true);

// Implode with the general purpose bits `flags`: 2 an 8 KiB window, 4 a
// tree for the bytes too; `repeats` false: bytes only.
std::string implode(std::string_view data, uint16_t flags, bool repeats = true);

struct Packing {
    int method = 1;            // 1 shrink, 2 to 5 reduce with factor 1 to 4, 6 implode
    uint16_t flags = 0;        // implode's general purpose bits
    unsigned prune_every = 0;  // shrink's
    bool repeats = true;       // reduce's and implode's
};

std::string pkzip_pack(std::string_view data, const Packing& packing);

struct PkzipFile {
    std::string name;
    std::string bytes;
};

// A ZIP of the files, in their order, each packed by `packing`: local
// headers, the central directory and its end record, as PKZIP 1.10 wrote
// them (version 1.0, DOS, no extra fields); written to `zip` by make_pkzip.
std::string pkzip_archive(const std::vector<PkzipFile>& files, const Packing& packing);
void make_pkzip(const std::filesystem::path& zip, const std::vector<PkzipFile>& files,
                const Packing& packing);

}  // namespace vtest
