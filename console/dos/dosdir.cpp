#include "console/dos/dosdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "console/archive/archive.h"
#include "console/dos/dosname.h"

namespace con {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

bool never_listed(const dirent& e) {
    if (e.d_name[0] == '.') return true;  // hidden on Linux: not shown by DOS either
    switch (e.d_type) {
    case DT_REG:
    case DT_LNK:
    case DT_UNKNOWN:
        return false;
    default:
        return true;  // directories, FIFOs, sockets, devices
    }
}

// Name for the directory's table: its path and inode, so that a directory
// made later in the place of a removed one does not inherit its names.
std::string identity(const struct stat& st) {
    char path[PATH_MAX];
    std::string id = getcwd(path, sizeof path) ? path : "";
    id += '\0' + std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino);
    return id;
}

// The size DOS shows: 4 GiB - 1 at most.
uint32_t dos_size(uint64_t size) {
    return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

// The table of an archive: no directory's identity is that.
const std::string archive_table = "archive";

std::string upper(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Name, then extension, as DOS keeps them apart.
bool dos_order(const DosEntry& a, const DosEntry& b) {
    std::string_view x = a.dosname, y = b.dosname;
    std::size_t dx = x.find('.'), dy = y.find('.');
    std::string_view xb = x.substr(0, dx), yb = y.substr(0, dy);
    if (xb != yb) return xb < yb;
    std::string_view xe = dx == x.npos ? "" : x.substr(dx + 1),
                     ye = dy == y.npos ? "" : y.substr(dy + 1);
    return xe < ye;
}

}  // namespace

std::vector<DosEntry> DosDirectory::list() {
    if (archive_) {
        std::vector<DosEntry> files;
        for (const PackedFile& f : archive_->files)  // a leading dot hides a name, as on disk
            if (f.name[0] != '.') files.push_back({"", f.name, dos_size(f.size)});
        return named(std::move(files), dirs_[archive_table]);
    }
    std::unique_ptr<DIR, DirCloser> d(opendir("."));
    if (!d) return {};
    std::vector<DosEntry> found;
    std::vector<LeftOut> passed;
    std::vector<LeftOut> folders;
    const std::string below = folder_.empty() ? "" : folder_ + "/";
    while (dirent* e = readdir(d.get())) {
        const bool folder = e->d_type == DT_DIR && e->d_name[0] != '.';
        // A FIFO, socket or device is named, as an archive's is: a pack that
        // holds one lacks whatever file it stands for.
        const bool special = e->d_name[0] != '.' && e->d_type != DT_DIR && never_listed(*e);
        if (never_listed(*e) && !folder && !special) continue;
        struct stat st;  // the entry itself: a link would lead out of the pack
        if (fstatat(dirfd(d.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        // A named place's folders are named, each with how to show it; where
        // the program started, the folders are the user's own.
        if (S_ISDIR(st.st_mode) && e->d_name[0] != '.' && !place_.empty())
            folders.push_back({below + e->d_name + "/", "a folder inside the pack, not listed",
                               false, below + e->d_name});
        if (S_ISLNK(st.st_mode))
            passed.push_back({e->d_name, "it is a symbolic link"});
        else if (S_ISREG(st.st_mode) && size > file_most_)
            passed.push_back({e->d_name, "it is larger than " + amount(file_most_)});
        else if (S_ISDIR(st.st_mode))
            continue;
        else if (!S_ISREG(st.st_mode))
            passed.push_back({e->d_name, "it is not an ordinary file"});
        found.push_back({"", e->d_name, dos_size(size)});
    }
    const auto by_name = [](const LeftOut& a, const LeftOut& b) { return a.what < b.what; };
    std::sort(passed.begin(), passed.end(), by_name);
    struct stat self {};
    fstat(dirfd(d.get()), &self);
    // What is left out still holds its DOS name, so that the name is never
    // another file's: a file written under it (VORKAAPP.TXT beside a link
    // vorkaapp.txt) meets what stands there and is refused, as before.
    found = named(std::move(found), dirs_[identity(self)]);
    std::erase_if(found, [&](const DosEntry& f) {
        return std::binary_search(passed.begin(), passed.end(), LeftOut{f.realname, ""}, by_name);
    });
    for (LeftOut& l : passed) l.what = below + l.what;
    passed.insert(passed.end(), folders.begin(), folders.end());
    std::sort(passed.begin(), passed.end(), by_name);
    left_out_ = std::move(passed);
    return found;
}

std::vector<DosEntry> DosDirectory::named(std::vector<DosEntry> found, Names& names) {
    // Names are given in one fixed order, whatever order the disk keeps.
    std::sort(found.begin(), found.end(),
              [](const DosEntry& a, const DosEntry& b) { return a.realname < b.realname; });
    auto give = [&](const std::string& name, const std::string& dosname) {
        names.dosname_of[name] = dosname;
        names.realname_of[dosname] = name;
    };
    // Files whose names fit 8.3 keep them, so no alias takes a file's own name.
    for (const DosEntry& f : found) {
        if (names.dosname_of.count(f.realname)) continue;
        std::optional<std::string> dos = fit_83(f.realname);
        if (dos && !names.realname_of.count(*dos)) give(f.realname, *dos);
    }
    for (const DosEntry& f : found) {
        if (names.dosname_of.count(f.realname)) continue;
        AliasBasis basis = alias_basis(f.realname);
        // An alias keeps at most six characters of the base, so bases that
        // agree on those have the same aliases: the search for a free one
        // goes on where the last one of the family stopped, or thousands of
        // similar names would each try every number before theirs.
        unsigned& n = names.next_alias[basis.base.substr(0, 6) + '.' + basis.ext];
        if (n == 0) n = 1;
        for (;; ++n) {
            std::string alias = make_alias(basis, n);
            if (!names.realname_of.count(alias)) {
                give(f.realname, alias);
                break;
            }
        }
    }

    for (DosEntry& f : found) f.dosname = names.dosname_of[f.realname];
    std::sort(found.begin(), found.end(), dos_order);
    return found;
}

const std::string* DosDirectory::given(const std::string& dosname) {
    // A name once given stays with its file, so the table answers for every
    // name a listing gave out; only a name never seen needs a listing, which
    // may give it to a file that came meanwhile.
    for (bool listed = false;; listed = true) {
        std::string key = archive_table;
        if (!archive_) {
            struct stat self {};
            if (::stat(".", &self) != 0) return nullptr;
            key = identity(self);
        }
        auto dir = dirs_.find(key);
        if (dir != dirs_.end()) {
            auto it = dir->second.realname_of.find(dosname);
            if (it != dir->second.realname_of.end()) return &it->second;
        }
        if (listed) return nullptr;
        list();
    }
}

std::string DosDirectory::resolve(std::string_view dosname) {
    if (dosname.find('/') != std::string_view::npos)
        return std::string(dosname);  // a path, no DOS name
    const std::string* realname = given(upper(dosname));
    return realname ? *realname : std::string(dosname);
}

std::optional<DosEntry> DosDirectory::find(const std::string& dosname) {
    const std::string* realname = given(dosname);
    if (realname && archive_) {  // an archive's files do not change
        for (const PackedFile& f : archive_->files)
            if (f.name == *realname) return DosEntry{dosname, f.name, dos_size(f.size)};
        return std::nullopt;
    }
    struct stat st;  // the entry itself, as the listing looks
    if (!realname || ::fstatat(AT_FDCWD, realname->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > file_most_)
        return std::nullopt;
    return DosEntry{dosname, *realname, dos_size(static_cast<uint64_t>(st.st_size))};
}

const std::vector<LeftOut>& DosDirectory::left_out() const {
    return archive_ ? archive_->left_out : left_out_;
}

const std::string& DosDirectory::place() const { return archive_ ? archive_->path : place_; }

}  // namespace con
