// The dictionary of the LZW decoders (ARC's crunch and squash, LHA's lzd):
// codes above the 256 bytes each a code before plus one byte, read back
// into the bytes a code stands for. What the decoders differ in, the width
// of their codes and when they grow, stays with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/archive/decoders/unpacked.h"

namespace con {

class LzwDictionary {
public:
    explicit LzwDictionary(unsigned size) : prefix_(size), suffix_(size) {}

    unsigned size() const { return static_cast<unsigned>(prefix_.size()); }

    // Writes to `to` (as much as fits) the bytes `code` stands for, `next`
    // being the next code to be defined and `old` the code before, whose
    // first byte is `first`; a code one ahead of the table is `old`'s bytes
    // and their first again. `first` becomes this code's first byte. False,
    // with `why`, for a code further ahead, or one whose chain loops.
    bool put(unsigned code, unsigned next, unsigned old, uint8_t& first, Unpacked& to,
             std::string& why) {
        stack_.clear();
        if (code >= next) {
            if (code > next) {
                why = "a code not yet defined";
                return false;
            }
            stack_.push_back(first);
            code = old;
        }
        while (code > 255) {
            if (stack_.size() > prefix_.size()) {
                why = "a code that goes round in a circle";
                return false;
            }
            stack_.push_back(suffix_[code]);
            code = prefix_[code];
        }
        first = static_cast<uint8_t>(code);
        stack_.push_back(first);
        for (auto it = stack_.rbegin(); it != stack_.rend() && !to.full(); ++it)
            to.put(static_cast<char>(*it));
        return true;
    }

    // Defines `code` as `old`'s bytes and then `first`.
    void add(unsigned code, unsigned old, uint8_t first) {
        prefix_[code] = static_cast<uint16_t>(old);
        suffix_[code] = first;
    }

private:
    std::vector<uint16_t> prefix_;
    std::vector<uint8_t> suffix_;
    std::vector<uint8_t> stack_;
};

}  // namespace con
