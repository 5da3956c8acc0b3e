// Files opened for reading safely whatever stands at their names: only an
// ordinary file, never a device, a FIFO or a directory put there, and never
// through a symbolic link at its name. Files are written through newfile.h.
#pragma once

#include <string>

namespace con {

// A descriptor for reading the ordinary file at `path` (blocking reads), or
// -1 with errno set; `fault` says "Is a symbolic link" where a link stands at
// the name (ELOOP; the folders before it are followed as the path says), and
// "Not an ordinary file" where something else stands there. The name is
// looked at and opened in one folder held open, so a link put there between
// the look and the open is refused too.
int open_regular(const std::string& path, std::string& fault);

}  // namespace con
