// A run of a program looked at as it ends: traced, so that it stops at its
// exit with its memory still there, and a file of its /proc directory read
// then ("maps", "status"). For programs that end by themselves at once, such
// as `murvex --version`, whose state is gone before anyone could look.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vtest {

struct AtExit {
    int status = -1;       // the exit status, or 128 + signal
    std::string contents;  // /proc/PID/<file> at the exit
};

// Runs `argv` (the program first) with standard output and error on
// /dev/null, the test's environment and `env` besides.
AtExit proc_file_at_exit(const std::vector<std::string>& argv, const std::string& file,
                         const std::map<std::string, std::string>& env = {});

}  // namespace vtest
