// The gallery's folder as one run writes it: opened and taken only when it
// is new, empty or holds the gallery's record; each pack given a folder of
// its own that the record claims for it by its source; each pack's turn
// (names claimed, pieces made by the workers, pages written, what is no
// longer needed pruned); the front page last. Only names the record holds
// are ever written.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "murvex/gallery/names.h"
#include "murvex/gallery/options.h"
#include "murvex/gallery/packwalk.h"
#include "murvex/gallery/page.h"
#include "murvex/gallery/record.h"

namespace murvex {

// How a pack's turn ended.
enum class PackEnd { made, leftout, stop };

// Said of a file or folder in the way that the gallery did not make.
inline constexpr const char* notmade = "not made by the gallery, not replaced";

struct PackTurn;

class GalleryFolder {
public:
    explicit GalleryFolder(const GalleryArgs& args) : args_(args) {}
    // Opens the folder and takes it as the gallery's, or the exit code.
    int open();
    // The folder for the pack from `source` (the digest of its real path):
    // the one the record gives it, else a new one named for `wanted` that
    // no other pack of the record claims.
    std::string packdir(const std::string& wanted, const std::string& source);
    // One entered pack's files into the folder named for it; `stop` when
    // nothing more may be written.
    PackEnd pack(GalleryPack& pack, const std::string& path, const std::vector<FoundFile>& files,
                 int& code);
    // The list of every pack the record holds, last; the exit code.
    int index(int code);
    // Whether the record holds any pack, of this run or an earlier one.
    bool holdspacks() const { return !record_.packs.empty(); }
    // The pictures of the packs made that their workers left out.
    std::size_t picturesleftout() const { return leftout_; }
    // No site where a run made nothing and none stood: the files the
    // record names, the record, and the folder where this run made it.
    void unmake();

private:
    // A pack's turn, a step each (packturn.cpp).
    PackEnd claim(PackTurn& t, int& code);
    void spread(PackTurn& t, int& code);
    void writepages(PackTurn& t, int& code);
    void provenance(PackTurn& t);
    void bands(PackTurn& t, int& code);
    PackEnd prune(PackTurn& t, int& code);

    bool writesearch(const std::vector<std::string>& dirs, std::set<std::string>& made, int& code);
    // The feed, the sitemap and the site's JSON index (sitefiles.cpp).
    Site site() const;
    void writesitefiles(const std::vector<std::string>& dirs, const std::vector<std::string>& ways,
                        std::set<std::string>& made, int& code);
    std::string takefolder();
    void forgetgone();
    void removeparts();
    std::string save();
    bool stranger(const std::string& rel, bool folder) const;
    int unsaved(const std::string& why) const;

    const GalleryArgs& args_;
    Record record_;
    std::map<std::string, std::string> claims_;  // each pack's folder by its source
    NameSet dirs_;
    std::size_t leftout_ = 0;
};

}  // namespace murvex
