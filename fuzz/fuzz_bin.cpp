// The BIN reader over any bytes (fuzz/formatfuzz.h says what holds).
#include "fuzz/formatfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return fuzzformat(murvex::Format::bin, data, size);
}
