// Packers of ARC's methods, for the tests of the decoder and the archive
// reader (no Debian tool writes ARC; Debian's nomarch reads it back): runs
// (packed), Huffman over runs (squeezed), and LZW as Unix compress writes it, over runs (crunched,
// 12 bits) or not (squashed, 13 bits), never clearing its table. They pack correctly, not well.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vtest {

// Runs of a byte, 3 to 255 long, as the byte, 0x90 and the count; 0x90
// itself, each time, as 0x90 0.
std::string arc_runs(std::string_view data);
// LZW of codes up to `most_bits` wide (12 or 13), in compress's groups.
std::string arc_lzw(std::string_view data, int most_bits);
// Huffman over bytes and the end, its tree stored first, as squeezing does.
std::string arc_squeeze(std::string_view data);
// `data` packed by ARC's `method`: 2 stored, 3 packed, 4 squeezed, 8
// crunched, 9 squashed.
std::string arc_pack(std::string_view data, int method);

struct ArcFile {
    std::string name;  // a DOS name, up to 12 characters
    std::string bytes;
    int method = 8;
};

// An ARC of the files, closed by its end mark.
std::string arc_archive(const std::vector<ArcFile>& files);

}  // namespace vtest
