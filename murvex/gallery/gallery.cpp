// --gallery: each pack (a directory or an archive) as a folder of web pages
// and pictures. The parent lists a pack, names its files and records the
// names in the gallery's record before any is written; the pictures are
// converted by worker copies of the program, each handing back what the
// pages say of its picture and the digests of its files; the pages are
// written last, by the parent alone, so that they are the same whatever the
// number of workers. Only a new or empty folder, or one holding the
// gallery's record, is written, and in it only the names recorded.
#include "murvex/gallery/gallery.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/messages.h"
#include "murvex/gallery/galleryfolder.h"
#include "murvex/gallery/options.h"
#include "murvex/gallery/packwalk.h"
#include "murvex/gallery/page.h"
#include "murvex/gallery/summary.h"

namespace murvex {

namespace {

// The pack's name as the command line gave it, without the folders above.
std::string packname(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

}  // namespace

int gallerycommand(const std::vector<std::string>& args) {
    GalleryArgs a;
    if (std::string why = readgalleryargs(args, a); !why.empty()) return usage(why);
    const std::string& usermask = a.options.mask;
    GalleryFolder folder(a);
    if (int refused = folder.open(); refused != 0) return refused;
    // The folder written is never read as a pack, nor as a pack's folder:
    // a gallery would publish itself, and grow with each run.
    const std::optional<con::PlaceId> outdir = con::placeid(a.outdir);
    if (!outdir) return failed(a.outdir, "cannot be looked at again", 2);

    int code = 0;
    GallerySum sum;
    std::set<std::pair<uint64_t, uint64_t>> done;  // each pack's device and inode
    for (const std::string& path : a.packs) {
        const std::optional<con::PlaceId> place = con::placeid(path);
        if (place && place->within(*outdir)) {
            code = failed(path, "the gallery's own folder " + con::printablename(a.outdir) +
                                    ", or inside it; never read as a pack");
            ++sum.packsout;
            continue;
        }
        // A pack given twice, under any name, is one pack.
        if (place && done.count({place->device, place->inode})) continue;
        if (std::string why = con::enterplace(path.c_str()); !why.empty()) {
            code = failed(path, why);
            ++sum.packsout;
            continue;
        }
        if (!place) {
            code = failed(path, "cannot be looked at again");
            ++sum.packsout;
            continue;
        }
        done.insert({place->device, place->inode});
        const PackFiles found = packfiles(usermask, *outdir);
        for (const std::string& l : found.leftout) code = failed(path, l + " (left out)");
        GalleryPack pack;
        pack.name = con::printablename(packname(path));
        pack.source = con::sha256(place->real);
        pack.dir = folder.packdir(packname(path), pack.source);
        const PackEnd end = folder.pack(pack, path, found.files, code);
        if (end == PackEnd::stop) return code;
        if (end == PackEnd::leftout) {
            ++sum.packsout;
            continue;
        }
        ++sum.packs;
        sum.pictures += pack.pictures;
        sum.filesout += found.leftout.size();
    }
    // Nothing made, and no site of an earlier run: no site, not an empty one.
    if (!folder.holdspacks()) {
        folder.unmake();
        return failed(a.outdir, "no site made: not one pack could be read (each named above)",
                      code ? code : 1);
    }
    code = folder.index(code);
    sum.filesout += folder.picturesleftout();
    std::string front = a.outdir;
    while (front.size() > 1 && front.back() == '/') front.pop_back();
    if (con::outfileexists("index.html"))
        con::outprintf("%s", gallerysummary(sum, front + "/index.html").c_str());
    return code;
}

}  // namespace murvex
