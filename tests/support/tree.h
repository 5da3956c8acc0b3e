// Everything under a directory, for tests that show which files a program
// touched: compare the tree before and after.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace vtest {

// Every name under `root` (the run harness's own .run left out) with what it
// is: "file " and its bytes, "link to " and its target, "directory", "fifo",
// "socket" or "device".
std::map<std::string, std::string> tree(const std::filesystem::path& root);

}  // namespace vtest
