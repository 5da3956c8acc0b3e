// A folder a command writes a tree of files into (a gallery of pictures),
// written safely whatever already stands in it: each path is followed one
// name at a time from the folder, never through a symbolic link, never out
// of it by "..", and a file is replaced only by a finished new one, so a
// link or device standing at a name is replaced or refused, never written
// through. A file that already holds the bytes is left as it is. One command
// at a time writes a folder: it is locked while open.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace con {

class OutFolder {
public:
    // Opens the folder at `path` (a link to a folder is followed: the
    // command line named it), made when missing, and locks it: a folder
    // another command has open is refused. Why not, or nothing.
    std::string open(const std::string& path);
    // Removes the folder again, and closes it, when open made it and
    // nothing stands in it: a command that wrote nothing leaves no trace.
    // Whether it is gone.
    bool drop();
    // Puts `bytes` in the file at `rel` ("pack/full/a.png": names parted by
    // '/', none empty, "." or ".."), making its folders on the way. Why not,
    // or nothing; a file that holds exactly these bytes is not written.
    std::string put(const std::string& rel, const std::string& bytes);
    // Whether an ordinary file (not a link) stands at `rel` holding exactly
    // `bytes`.
    bool holds(const std::string& rel, const std::string& bytes) const;
    // Removes the file, link, FIFO or the like at `rel`, if any; never a
    // folder.
    void remove(const std::string& rel);

    // Whether anything (a file, folder, link, FIFO...) stands at `rel`, its
    // link not followed; "" is the folder itself. Nothing stands below a
    // link or a file.
    bool exists(const std::string& rel) const;
    // The SHA-256 of the ordinary file at `rel` as 64 hex digits, or "" where
    // there is none or it cannot be read.
    std::string digest(const std::string& rel) const;
    // The ordinary file at `rel` into `bytes`, when it has at most `most`.
    bool read(const std::string& rel, std::string& bytes, std::size_t most) const;
    // The names in the folder at `rel` ("" the folder itself); nothing
    // where that is no folder or cannot be read to its end.
    std::optional<std::vector<std::string>> names(const std::string& rel) const;

    // One open folder and its lock: never copied.
    OutFolder() = default;
    ~OutFolder();
    OutFolder(const OutFolder&) = delete;
    OutFolder& operator=(const OutFolder&) = delete;

private:
    // The folder that holds the last name of `rel`, opened (O_PATH) beside
    // that name, or -1 with errno set; with `make`, folders made on the way.
    int parent(const std::string& rel, bool make, std::string& name) const;
    // The ordinary file at `rel` opened for reading, or -1.
    int open_file(const std::string& rel) const;
    int root_ = -1;
    std::string path_;   // as open was given it
    bool made_ = false;  // whether open made the folder
};

}  // namespace con
