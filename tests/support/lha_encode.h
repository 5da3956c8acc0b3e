// A packer of LHA's -lh1-, LHarc 1.x's method, and LHA archives of entries
// so packed or stored, for the tests of the decoder and the archive reader
// (no Debian tool writes -lh1-; Debian's lha, lhasa, reads it back). Greedy
// matching over a hash of three bytes; it packs correctly, not well.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vtest {

// `data` packed by -lh1-.
std::string lzhuf(std::string_view data);
// `data` as bytes, then a repeat of `length` (3 to 60) bytes from `distance`
// (1 to 4096) back: a stream the packer itself never makes.
std::string lzhuf_with_repeat(std::string_view data, std::size_t distance, std::size_t length);

struct LhaFile {
    std::string name;  // as stored: its bytes, '\\' between folders
    std::string bytes;
    bool packed = true;  // -lh1-, or stored as -lh0-
    // Or data packed elsewhere, stored as it is under this method.
    std::string method = "";
    std::string data = "";
};

// An LHA of the files, each header of `level` (0, 1 or 2), closed by the
// zero byte that ends an archive.
std::string lha_archive(const std::vector<LhaFile>& files, int level = 0);
void make_lha_lh1(const std::filesystem::path& lzh, const std::vector<LhaFile>& files,
                  int level = 0);

}  // namespace vtest
