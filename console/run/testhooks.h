// Seams for tests of what the real world does rarely: disks that fail or fill
// up, files that change under the program or whose reads never come back.
// A program never sets them; they start as a real PC behaves and go back to
// that for each run in process.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "console/os/filereader.h"

namespace con {

struct TestHooks {
    // When 0 or more, that many more fopen calls succeed and every one after
    // them fails.
    int opens_before_failure = -1;
    // The same for writes to files: after that many, the disk is full.
    int writes_before_failure = -1;
    // Called with the name at the start of every fopen.
    std::function<void(const char* name)> before_open;
    // Called with the part name a file opened for writing is about to be
    // made under, before it takes the file's own name.
    std::function<void(const std::string& part)> before_create;
    // How long a read of a file or archive may take before it is given up.
    static constexpr std::chrono::milliseconds default_read_deadline = FileReader::default_deadline;
    std::chrono::milliseconds read_deadline = default_read_deadline;
    // Called on the reading thread before every read or seek of a file or
    // archive opened after it is set.
    std::function<void()> before_read;
};

// The running PC's hooks.
TestHooks& test_hooks();

}  // namespace con
