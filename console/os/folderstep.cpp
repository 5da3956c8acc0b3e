#include "console/os/folderstep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace con {

std::string step_into_folder(const std::string& name) {
    // The entry itself, looked at and entered through one descriptor: a
    // link put there meanwhile is the link, never what it points to.
    const int fd = ::openat(AT_FDCWD, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st;
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (S_ISLNK(st.st_mode))
        why = "a symbolic link, never followed; name the folder itself";
    else if (!S_ISDIR(st.st_mode))
        why = "not a folder";
    else if (::fchdir(fd) != 0)
        why = std::strerror(errno);
    ::close(fd);
    return why;
}

std::string return_to_place(int origin, const std::string& place) {
    if (origin < 0 || ::fchdir(origin) != 0 || ::chdir(place.c_str()) != 0)
        return std::strerror(errno);
    return {};
}

}  // namespace con
