/*
 * Maps each path under a root, relative to it, to a text naming its kind and its content, so two
 * calls can be compared as plain maps to see what a run changed.
 */
#include "support/tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/run.h"

namespace vtest {

std::map<std::string, std::string> tree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->path().filename() == ".run") {
            // Skips .run and everything inside it.
            it.disable_recursion_pending();
            continue;
        }
        // Lexically: fs::relative would follow a link to what it names.
        const std::string name = it->path().lexically_relative(root).string();
        struct stat st;
        // lstat looks at a link itself, so a link is reported as a link rather than as what it
        // names.
        if (lstat(it->path().c_str(), &st) != 0) {
            ADD_FAILURE() << "cannot look at " << name;
            continue;
        }
        if (S_ISLNK(st.st_mode))
            out[name] = "link to " + fs::read_symlink(it->path()).string();
        else if (S_ISREG(st.st_mode))
            out[name] = "file " + read_file(it->path());
        else if (S_ISDIR(st.st_mode))
            out[name] = "directory";
        else
            out[name] = S_ISFIFO(st.st_mode) ? "fifo" : S_ISSOCK(st.st_mode) ? "socket" : "device";
    }
    return out;
}

}  // namespace vtest
