// A Linux path split into the directory that holds the name and the name:
// where a file made beside another is put, so that a rename over the other
// stays within one directory and one file system.
#pragma once

#include <string>

namespace con {

// The directory part: "." for a bare name, "/" for a name at the root.
inline std::string parent_dir(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name after the last slash (all of a bare name).
inline std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace con
