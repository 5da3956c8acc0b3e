// Runs `title`: the picture shown named by its real name and its pack in the
// display's title.
#include <string>

#include "console/console.h"
#include "console/run/session.h"

namespace con {

namespace {

// The last name of a path: "packs/vrk-0197.zip" gives "vrk-0197.zip".
std::string last_name(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

}  // namespace

void title(std::string_view dosname) {
    Session& s = Session::get();
    if (!s.display) return;
    if (dosname.empty()) {
        s.display->title("", "");
        return;
    }
    // The pack as a person knows it: the archive's file name, or the folder
    // the command line named, with the folder below it the run shows.
    std::string pack = last_name(s.dos.place());
    if (!pack.empty() && !s.dos.folder().empty()) pack += "/" + s.dos.folder();
    s.display->title(s.dos.resolve(dosname), pack);
}

}  // namespace con
