// A packer of LHA's -lh5- (ZOO 2.x's method 2 is the same stream), and of
// -lh6- and -lh7-, which differ only in their window, for the
// tests of the block decoder and of the archive readers that use it (no
// Debian tool writes it; Debian's lha, lhasa, and unar read it back). Greedy
// matching over a hash of three bytes within the method's window, the symbols
// cut into blocks of `block` each, and every block's three codes real
// Huffman codes built from that block's counts, their lengths coded as the
// format codes them. It packs correctly, not well.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vtest {

// `data` packed by -lh5-, at most `block` (1 to 65535) symbols a block.
std::string lh5(std::string_view data, std::size_t block = 8000);
// The same by the method of a window of 2^`window_bits` bytes: 13 for
// -lh5-, 15 for -lh6-, 16 for -lh7-.
std::string lha_blocks(std::string_view data, int window_bits, std::size_t block = 8000);

// The same stream as ZOO stores it: closed by a block of no symbols, which
// is how its own unpacker knows the end.
std::string zoo_lh5(std::string_view data, std::size_t block = 8000);

// `data` as bytes, then a repeat of `length` (3 to 256) bytes from
// `distance` back, in one block whose distance code has `distance_codes`
// bit counts, their number written in `count_bits` (14 in 4 for -lh5-, 17
// in 5 for ARJ): a stream the packer itself never makes.
std::string lzh_with_repeat(std::string_view data, std::size_t distance, std::size_t length,
                            int distance_codes = 14, int count_bits = 4);

}  // namespace vtest
