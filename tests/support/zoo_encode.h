// A packer of ZOO's LZD and ZOO archives of entries so packed, packed by
// -lh5- (support/lh5_encode.h) or stored, for the tests of the decoders and
// the archive reader (no Debian tool writes ZOO; Debian's unar reads it
// back). Greedy LZW, the table cleared when full; it packs correctly, not
// well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtest {

std::string lzd(std::string_view data);

struct ZooFile {
    std::string name;  // a DOS name, up to 12 characters
    std::string bytes;
    int method = 1;  // 0 stored, 1 LZD, 2 -lh5-
    bool deleted = false;
    std::string long_name = "";  // a record of type 2 only
};

// A ZOO of the files: its header, then each entry's directory record (of
// `type` 1, as ZOO 1.x wrote them, or 2, with their own CRC-16 and
// variable part) and data, and the record that ends the chain.
std::string zoo_archive(const std::vector<ZooFile>& files, int type = 2);

}  // namespace vtest
