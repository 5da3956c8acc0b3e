// The DOS directory service over the current Linux directory, or over an
// archive read into memory: ordinary files only, under 8.3 names (aliases for
// the names that do not fit), in a stable order. A symbolic link is never
// followed: it is left out and named, as an archive's links are.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/archive/packfile.h"
#include "console/dos/wildcard.h"

namespace con {

struct Archive;

// One file as DOS shows it.
struct DosEntry {
    std::string dosname;   // upper case 8.3, at most 12 characters
    std::string realname;  // the name on disk
    uint32_t size = 0;     // bytes, 4 GiB - 1 at most
};

// The directories this PC has listed, each with the DOS names it gave out.
// A name once given stays with its file for the run, even when other files
// come and go, so a name on the menu still opens the file it was shown for.
class DosDirectory {
public:
    // The ordinary files of the current directory, by DOS name. Its links,
    // and files over the limit below, are left out (left_out names them, and
    // a named directory's folders).
    std::vector<DosEntry> list();
    // The name on disk behind a DOS name of the current directory (case
    // ignored), or the name as given when no listing has given it out (a
    // path is taken as it stands). A name given out before is looked up, not
    // searched for again: the directory is listed only for a name never seen.
    std::string resolve(std::string_view dosname);
    // The file that holds a DOS name of the current directory, as a listing
    // now would show it: its size is looked at afresh, and nothing when it
    // is gone, no longer an ordinary file (a link put in its place too) or
    // over the limit. The directory is listed only when no listing has given
    // the name out yet.
    std::optional<DosEntry> find(const std::string& dosname);

    // From now on the directory is the archive's: its files are listed and
    // read from memory, and nothing can be written. The Linux directory
    // when null.
    void use_archive(std::shared_ptr<const Archive> archive) {
        archive_ = std::move(archive);
        left_out_.clear();
    }
    const Archive* archive() const { return archive_.get(); }

    // The most bytes a file may hold to be listed and opened. No limit for
    // the viewers, which keep their own rules for big files; a command reads
    // none past a pack's file's most.
    void limit_files(uint64_t most) { file_most_ = most; }
    uint64_t file_most() const { return file_most_; }

    // What the current place leaves out: an archive's entries, or what the
    // directory's latest listing passed over, in the order of their names.
    const std::vector<LeftOut>& left_out() const;
    // The current place as the command line named it, for the lines that
    // name what it left out: an archive's path, the directory given, or
    // nothing where the program started. `folder` is the path of folders
    // the run shows below the one the place showed first ("ART/SUB"), which
    // the names of what a directory leaves out begin with. A named
    // directory's folders are named too, each with its path from the
    // directory given.
    void name_place(std::string place, std::string folder = {}) {
        place_ = std::move(place);
        folder_ = std::move(folder);
    }
    const std::string& place() const;
    const std::string& folder() const { return folder_; }

private:
    struct Names {
        std::map<std::string, std::string> dosname_of;   // name on disk -> DOS name
        std::map<std::string, std::string> realname_of;  // every DOS name given out -> name on disk
        // Per alias family, the number below which every alias is taken.
        std::map<std::string, unsigned> next_alias;
    };
    // The name on disk a DOS name of the current directory was given to,
    // listing the directory first when none of its listings gave it out.
    const std::string* given(const std::string& dosname);

    // Files (with their names on disk and sizes) under the DOS names of a
    // directory's table, in DOS order.
    static std::vector<DosEntry> named(std::vector<DosEntry> files, Names& names);

    std::map<std::string, Names> dirs_;  // by the directory's identity
    std::shared_ptr<const Archive> archive_;
    uint64_t file_most_ = UINT64_MAX;
    std::vector<LeftOut> left_out_;  // by the directory's latest listing
    std::string place_;
    std::string folder_;
};

}  // namespace con
