// The upper halves (codes 0x80 to 0xFF) of code pages whose fonts are
// assembled at build time from glyphs in the design of the code page 437
// fonts, each code found through its character's Unicode code point: 850,
// whose font has no Unicode table, as a source, and the pages made (855,
// 860, 861, 863). Written from IBM's published code charts. Their lower
// halves are code page 437's.
#pragma once

#include <cstdint>

namespace con {

struct CodePageHalf {
    int number;
    char32_t upper[128];  // the character of code 0x80 + i
};

// Code page 850, the multilingual Latin 1 page.
extern const CodePageHalf cp850_upper;

// The pages assembled; nullptr for another number.
const CodePageHalf* assembled_page(int number);

}  // namespace con
