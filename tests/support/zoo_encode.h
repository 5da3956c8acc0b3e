// A packer of ZOO's LZD and ZOO archives of entries so packed or stored,
// for the tests of the decoder and the archive reader (no Debian tool
// writes ZOO; Debian's unar reads it back). Greedy LZW, the table cleared
// when full; it packs correctly, not well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtest {

std::string lzd(std::string_view data);

struct ZooFile {
    std::string name;  // a DOS name, up to 12 characters
    std::string bytes;
    bool packed = true;  // LZD, or stored
    bool deleted = false;
};

// A ZOO of the files: its header, then each entry's directory record and
// data, and the record that ends the chain.
std::string zoo_archive(const std::vector<ZooFile>& files);

}  // namespace vtest
