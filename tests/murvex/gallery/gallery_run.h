// What the gallery's whole-program tests share: murvex run as a user runs
// it, and the images and links of a page.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace gallery_tests {

inline vtest::RunResult murvex(const std::filesystem::path& cwd, std::vector<std::string> args) {
    vtest::RunOptions opts;
    opts.args = std::move(args);
    opts.no_terminal = true;
    opts.snapshots = false;
    return vtest::run(MURVEX_BIN, cwd, opts);
}

// Every src and href attribute's value. A plain scan: std::regex draws
// false warnings from GCC in the sanitized build.
inline std::vector<std::string> links(const std::string& page) {
    std::vector<std::string> out;
    for (const std::string attr : {"src=\"", "href=\""})
        for (std::size_t at = page.find(attr); at != std::string::npos; at = page.find(attr, at)) {
            at += attr.size();
            const std::size_t end = page.find('"', at);
            out.push_back(page.substr(at, end - at));
        }
    return out;
}

}  // namespace gallery_tests
