/*
 * Walks the pack entered last depth first from the folder it shows first, gathering each folder's
 * listed files with their folder path and long name, plus a list of what was left out and why.
 * packfiles builds one Walk, runs folder("") and moves the result out. The counter and stop flag
 * are shared by every level of the recursion, so the entry limit covers the whole pack. Subfolders
 * are visited in sorted order.
 */
#include "murvex/gallery/packwalk.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "console/host.h"
#include "murvex/viewer/globals.h"

namespace murvex {

namespace {

// The folder's matching files by DOS name, in the listing's order.
std::vector<con::ffblk> listfolder(const std::string& mask) {
    std::vector<con::ffblk> files;
    con::ffblk blk;
    for (int r = con::dirfirst(mask.c_str(), &blk, con::attr_normal); r == 0;
         r = con::dirnext(&blk))
        files.push_back(blk);
    return files;
}

// A folder's depth below the first one is one more than its slashes: "" is 0, "a" is 1, "a/b/c" is
// 3.
std::size_t depthof(const std::string& folder) {
    return folder.empty()
               ? 0
               : 1 + static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '/'));
}

class Walk {
public:
    Walk(const std::string& usermask, const con::PlaceId& outdir)
        : usermask_(usermask), outdir_(outdir) {}

    // The folder (shown now) and those below it, depth first.
    void folder(const std::string& at) {
        // Listed first: a directory's folder tells what it leaves out then.
        std::vector<con::ffblk> files = listfolder(usermask_.empty() ? mask : usermask_);
        // The *.* fallback applies only without a user mask; a user mask that lists nothing leaves
        // the folder with no files.
        if (files.empty() && usermask_.empty()) files = listfolder("*.*");
        for (const std::string& l : con::leftout()) note(l);
        for (const con::ffblk& f : files) {
            if (!take()) return;
            out_.files.push_back({at, f, con::longname(f.ff_name)});
        }
        std::vector<std::string> below = con::packfolders();
        std::sort(below.begin(), below.end());
        for (const std::string& sub : below) {
            // With deepestfolder 8, a path of depth 9 is named and skipped, and nothing inside it
            // is counted.
            if (depthof(sub) > deepestfolder) {
                note(con::printablename(sub) + "/: deeper than " + std::to_string(deepestfolder) +
                     " folders");
                continue;
            }
            if (!take()) return;
            if (std::string why = con::enterfolder(sub); !why.empty()) {
                note(con::printablename(sub) + "/: " + why);
                continue;
            }
            // The gallery's own folder is passed over with no note, and so is everything below it.
            if (const auto shown = con::shownfolderid(); shown && shown->same(outdir_)) continue;
            folder(sub);
            // Once a deeper call hits the limit, each level above returns too, so no further
            // sibling is visited.
            if (stopped_) return;
        }
    }

    PackFiles done() { return std::move(out_); }

private:
    void note(const std::string& line) {
        if (noted_.insert(line).second) out_.leftout.push_back(line);
    }
    // One more entry; past the most, the rest is left out.
    bool take() {
        // Counts only while not stopped: calls 1 to 65536 return true; the next one sets stopped_,
        // notes the limit once and returns false, and later calls return false without counting.
        if (stopped_ || ++taken_ <= packentries) return !stopped_;
        stopped_ = true;
        note("the rest of the pack: more than " + std::to_string(packentries) +
             " files and folders");
        return false;
    }

    // These are references, so the caller's mask and folder must outlive the Walk, as they do in
    // packfiles.
    const std::string& usermask_;
    const con::PlaceId& outdir_;
    PackFiles out_;
    std::set<std::string> noted_;
    std::size_t taken_ = 0;
    bool stopped_ = false;
};

}  // namespace

PackFiles packfiles(const std::string& usermask, const con::PlaceId& outdir) {
    Walk w(usermask, outdir);
    w.folder("");
    return w.done();
}

}  // namespace murvex
