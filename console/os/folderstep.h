// Stepping into folders of a Linux directory without ever leaving it by a
// link: a folder entered through the one descriptor it was looked at by, so
// a link put where it stood is the link, never what it points to; and the
// way back to a place from where the run started.
#pragma once

#include <string>

namespace con {

// Enters the folder `name` of the current directory, never through a
// symbolic link: why not ("not a folder", the system's reason), or "".
std::string step_into_folder(const std::string& name);

// Enters `place` again as the run entered it first: from the directory
// `origin` (a descriptor) the run started in. The system's reason, or "".
std::string return_to_place(int origin, const std::string& place);

}  // namespace con
