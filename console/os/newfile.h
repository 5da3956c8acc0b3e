// Files written only as new ones that take a name's place: a part file made
// beside the name (never one that was there), then renamed over it, so that
// a link, a device or someone's other file at the name is never written
// through. The PC's "wt" files and the commands' output files are written
// here, by one way of taking a name's place.
//
// The two differ where their writers do. A streamed file (fopen "wt") is
// written a piece at a time for as long as the program likes: its part file
// takes the name at once, empty, the name's entry synced, and the writes go
// to it in place. A whole file (a command's picture or page) has all its
// bytes at hand: they go into the part file and onto the disk first, so a
// failure leaves the old file whole. A DOS program answers a refusal with
// errno, so a streamed file refuses a link or a file of other names at the
// name rather than quietly cut it off; a command's output names a file asked
// for on the command line or its own folder's, so a link there is replaced
// (never written through) and a replaced file keeps its permissions.
#pragma once

#include <functional>
#include <string>

namespace con {

// Seams for tests of what disks do rarely; empty, they change nothing.
struct WriteSeams {
    // Called with the part file's name (in the name's directory) just before
    // it is made.
    std::function<void(const std::string& part)> before_create;
    // Called while a whole file is written, its part file made.
    std::function<void()> while_writing;
    // When not 0, the sync that puts a whole file on the disk fails with this
    // errno, as a disk gone read-only (EROFS) or failing (EIO) gives it.
    int sync_error = 0;
};

// A descriptor for writing a new, empty file that now stands at `path`, or
// -1 with errno set: ELOOP, EISDIR, ENXIO or EMLINK when what stood there
// was a link, a directory, a FIFO, socket or device, or a file with other
// names (file_error in console.h words them). Made with the mode the umask
// leaves.
int replace_with_new(const std::string& path, const WriteSeams& seams = {});

// Puts `bytes` at `path` whole or not at all. Anything there but an
// ordinary file or a symbolic link is refused. No part file stays behind: a
// failed write removes it, and signals that end the program wait until it
// is gone or in place. A path of "-" is standard output, unless that is a
// terminal. Why not, or nothing.
std::string write_whole_file(const std::string& path, const std::string& bytes,
                             const WriteSeams& seams = {});
// The same for the file `name` in the directory open as `dir`.
std::string write_whole_at(int dir, const std::string& name, const std::string& bytes,
                           const WriteSeams& seams = {});

// The name a part file was made beside ("a.png" for "a.png.1234-0.part"), or
// "" when `name` is none.
std::string part_file_base(const std::string& name);

}  // namespace con
