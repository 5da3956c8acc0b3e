// A packer of ARJ's fast method (4), for the fuzzing of its decoder and for
// streams the tests shape: greedy matching over a hash of three bytes, each
// repeat as long as it goes. It packs correctly, not well; Debian's arj
// makes the archives the tests read.
#pragma once

#include <string>
#include <string_view>

namespace vtest {

// `data` packed by the fast method.
std::string arj_fast(std::string_view data);

}  // namespace vtest
