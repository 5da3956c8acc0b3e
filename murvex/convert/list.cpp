// --list PACK: the folders and files of a directory or archive, one a line,
// each a path inside it as PACK NAME takes it ("ART/", "ART/A.ANS"): what
// the shell's completion offers after a pack, and a look inside an archive
// without unpacking it.
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/messages.h"
#include "murvex/convert/operands.h"
#include "murvex/convert/source.h"
#include "murvex/gallery/packwalk.h"

namespace murvex {

int listcommand(const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    if (const std::string why = plainoperands(args, "--list", operands); !why.empty())
        return usage(why);
    if (operands.size() != 1) return usage("--list takes one directory or archive");
    const std::string& pack = operands[0];
    const Operand looked = lookat(pack);
    switch (looked.place) {
    case con::Place::pack:
        break;
    case con::Place::picture:
        return failed(pack, "a picture, not a directory or archive", 2);
    case con::Place::refused:
        return failed(pack, looked.what, 2);
    case con::Place::unreadable:
        return failed(pack, looked.what, 1);
    }
    // No folder of the pack is passed over: nothing is written here.
    const PackFiles found = packfiles("*.*", con::PlaceId{});
    std::set<std::string> folders;
    std::string out;
    for (const FoundFile& f : found.files) {
        // Each folder above the file once, before the first of its files.
        for (std::size_t end = 0; !f.folder.empty() && end != std::string::npos;) {
            end = f.folder.find('/', end + 1);
            const std::string above = f.folder.substr(0, end);
            if (folders.insert(above).second) out += con::printablename(above) + "/\n";
        }
        const std::string own = f.own.empty() ? std::string(f.file.ff_name) : f.own;
        out += con::printablename(f.folder.empty() ? own : f.folder + "/" + own) + "\n";
    }
    con::outprintf("%s", out.c_str());
    int code = 0;
    for (const std::string& l : found.leftout) code = failed(pack, l + " (left out)");
    return code;
}

}  // namespace murvex
