// Files opened safely whatever stands at their names: an ordinary file
// opened for reading (never a device, a FIFO or a directory put there, and
// never through a symbolic link at its name), and
// a file written only as a new one that takes the name's place, so that a
// link, a device or someone's other file at the name is never written
// through. The PC's files (console/files.cpp) open through these.
#pragma once

#include <functional>
#include <string>

namespace con {

// A descriptor for reading the ordinary file at `path` (blocking reads), or
// -1 with errno set; `fault` says "Is a symbolic link" where a link stands at
// the name (ELOOP; the folders before it are followed as the path says), and
// "Not an ordinary file" where something else stands there. The name is
// looked at and opened in one folder held open, so a link put there between
// the look and the open is refused too.
int open_regular(const std::string& path, std::string& fault);

// A descriptor for writing a new, empty file that now stands at `path`, or
// -1 with errno set: ELOOP, EISDIR, ENXIO or EMLINK when what stood there
// was a link, a directory, a FIFO, socket or device, or a file with other
// names (file_error in console.h words them). `before_create` (may be
// empty) runs with the new file's name just before it is made: a test's
// seam.
int replace_with_new(const std::string& path,
                     const std::function<void(const std::string&)>& before_create);

}  // namespace con
