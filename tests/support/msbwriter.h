// The tests' packers' bit writer for streams read highest bit first, as ARJ
// and LHA read theirs.
#pragma once

#include <cstdint>
#include <string>

namespace vtest {

class MsbWriter {
public:
    // The low `n` bits of `value`, highest first.
    void put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            acc_ = static_cast<uint8_t>(acc_ << 1 | ((value >> i) & 1));
            if (++have_ == 8) {
                out_ += static_cast<char>(acc_);
                have_ = 0;
            }
        }
    }
    // The bytes, the last one filled out with zero bits.
    std::string finish() {
        if (have_) put(0, 8 - have_);
        return out_;
    }

private:
    std::string out_;
    uint8_t acc_ = 0;
    int have_ = 0;
};

}  // namespace vtest
