// The names of the PNG files `--export OUTDIR/` writes, one a picture, each
// after the picture's own file name: NAME.png. Two pictures never get one
// name in a run, case ignored too (a.ans and a.ANS would be one file where
// the folder is on a disk that ignores case), the later one numbered.
#pragma once

#include <set>
#include <string>

namespace murvex {

class OutNames {
public:
    // The name for the picture `picture` (a path, or a name in a pack with
    // its folders): its last part with ".png" after it, or with "-2.png",
    // "-3.png"... where that is taken. Never empty, ".", ".." nor a path.
    std::string take(const std::string& picture);

private:
    std::set<std::string> taken_;  // lower case
};

}  // namespace murvex
