#include "console/dos/dosdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "console/dos/dosname.h"

namespace con {

namespace {

struct Found {
    std::string name;
    uint32_t size;
};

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
uint32_t dos_size(const struct stat& st) {
    return st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
}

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
    std::string_view xe = dx == x.npos ? "" : x.substr(dx + 1), ye = dy == y.npos ? "" : y.substr(dy + 1);
    return xe < ye;
}

}  // namespace

std::vector<DosEntry> DosDirectory::list() {
    std::unique_ptr<DIR, DirCloser> d(opendir("."));
    if (!d) return {};
    std::vector<Found> found;
    while (dirent* e = readdir(d.get())) {
        if (never_listed(*e)) continue;
        struct stat st;  // through a symbolic link, to what it points to
        if (fstatat(dirfd(d.get()), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back({e->d_name, dos_size(st)});
    }
    // Names are given in one fixed order, whatever order the disk keeps.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });

    struct stat self {};
    fstat(dirfd(d.get()), &self);
    Names& names = dirs_[identity(self)];
    auto give = [&](const std::string& name, const std::string& dosname) {
        names.dosname_of[name] = dosname;
        names.realname_of[dosname] = name;
    };
    // Files whose names fit 8.3 keep them, so no alias takes a file's own name.
    for (const Found& f : found) {
        if (names.dosname_of.count(f.name)) continue;
        std::optional<std::string> dos = fit_83(f.name);
        if (dos && !names.realname_of.count(*dos)) give(f.name, *dos);
    }
    for (const Found& f : found) {
        if (names.dosname_of.count(f.name)) continue;
        AliasBasis basis = alias_basis(f.name);
        // An alias keeps at most six characters of the base, so bases that
        // agree on those have the same aliases: the search for a free one
        // goes on where the last one of the family stopped, or thousands of
        // similar names would each try every number before theirs.
        unsigned& n = names.next_alias[basis.base.substr(0, 6) + '.' + basis.ext];
        if (n == 0) n = 1;
        for (;; ++n) {
            std::string alias = make_alias(basis, n);
            if (!names.realname_of.count(alias)) {
                give(f.name, alias);
                break;
            }
        }
    }

    std::vector<DosEntry> out;
    out.reserve(found.size());
    for (Found& f : found) out.push_back({names.dosname_of[f.name], std::move(f.name), f.size});
    std::sort(out.begin(), out.end(), dos_order);
    return out;
}

const std::string* DosDirectory::given(const std::string& dosname) {
    // A name once given stays with its file, so the table answers for every
    // name a listing gave out; only a name never seen needs a listing, which
    // may give it to a file that came meanwhile.
    for (bool listed = false;; listed = true) {
        struct stat self {};
        if (::stat(".", &self) != 0) return nullptr;
        auto dir = dirs_.find(identity(self));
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
    struct stat st;  // through a symbolic link, as the listing looks
    if (!realname || ::stat(realname->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return DosEntry{dosname, *realname, dos_size(st)};
}

}  // namespace con
