// A folder a command writes a tree of files into (a gallery of pictures),
// written safely whatever already stands in it: each path is followed one
// name at a time from the folder, never through a symbolic link, never out
// of it by "..", and a file is replaced only by a finished new one, so a
// link or device standing at a name is replaced or refused, never written
// through. A file that already holds the bytes is left as it is.
#pragma once

#include <string>

namespace con {

class OutFolder {
public:
    OutFolder() = default;
    ~OutFolder();
    OutFolder(const OutFolder&) = delete;
    OutFolder& operator=(const OutFolder&) = delete;

    // Opens the folder at `path` (a link to a folder is followed: the
    // command line named it), made when missing. Why not, or nothing.
    std::string open(const std::string& path);
    // Puts `bytes` in the file at `rel` ("pack/full/a.png": names parted by
    // '/', none empty, "." or ".."), making its folders on the way. Why not,
    // or nothing; a file that holds exactly these bytes is not written.
    std::string put(const std::string& rel, const std::string& bytes);
    // Whether an ordinary file (not a link) stands at `rel` holding exactly
    // `bytes`.
    bool holds(const std::string& rel, const std::string& bytes) const;
    // Removes the file or link at `rel`, if any; never a folder.
    void remove(const std::string& rel);

private:
    // The folder that holds the last name of `rel`, opened (O_PATH) beside
    // that name, or -1 with errno set; with `make`, folders made on the way.
    int parent(const std::string& rel, bool make, std::string& name) const;
    int root_ = -1;
};

}  // namespace con
