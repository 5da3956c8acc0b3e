// What murvex's commands say on standard error: a usage error, or a file
// the command line named that failed. Each returns the exit code to give.
#pragma once

#include <cstdint>
#include <string>

namespace murvex {

// "murvex: WHAT; see murvex --help", exit code 2.
int usage(const std::string& what);

// "murvex: NAME: WHY", the name quoted so that the terminal shows its
// control bytes; `code` is the exit code, 1 unless given.
int failed(const std::string& name, const std::string& why, int code = 1);

// A number as messages give limits, its thousands apart: "65,535".
std::string grouped(uint64_t n);

}  // namespace murvex
