#include "console/dos/archivetree.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include "console/os/io.h"

namespace con {

namespace {

// A path's steps, or nothing when a ".." would climb (the archive has no
// place above its top, and what such a name means is anyone's guess).
std::optional<std::vector<std::string>> steps(const std::string& path) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string step = path.substr(at, end - at);
        at = end + 1;
        if (step.empty() || step == ".") continue;  // "//", "./", and a leading '/'
        if (step == "..") return std::nullopt;
        out.push_back(std::move(step));
    }
    return out;
}

std::string joined(const std::vector<std::string>& steps) {
    std::string out;
    for (const std::string& s : steps) out += (out.empty() ? "" : "/") + s;
    return out;
}

// The resource forks a Mac puts beside a packed folder: no part of the pack.
bool mac_extras(const std::string& top) { return top == "__MACOSX"; }

}  // namespace

Archive arrange(std::vector<ArchiveEntry> entries, std::vector<LeftOut> stops) {
    Archive out;
    std::vector<std::pair<std::size_t, LeftOut>> left_out;  // by the entry's place in the archive
    std::vector<std::vector<std::string>> placed(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::optional<std::vector<std::string>> s = steps(entries[i].path);
        if (s)
            placed[i] = std::move(*s);
        else if (entries[i].kind == ArchiveEntry::Kind::file)
            left_out.push_back({i, {entries[i].path, "its name leads out of the archive (..)"}});
    }

    // One top folder and nothing beside it: that folder is the directory.
    std::set<std::string> tops;
    bool top_file = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::string>& s = placed[i];
        if (s.empty() || mac_extras(s[0])) continue;  // ".." names, and the top itself ("./")
        tops.insert(s[0]);
        if (s.size() == 1 && entries[i].kind != ArchiveEntry::Kind::folder) top_file = true;
    }
    std::vector<std::string> root;
    if (tops.size() == 1 && !top_file) root.push_back(*tops.begin());

    // The entries directly in it; of a name given twice, the later one,
    // which is what unpacking the archive would leave.
    std::map<std::string, std::size_t> in_root;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::string>& s = placed[i];
        if (s.size() == root.size() + 1 && std::equal(root.begin(), root.end(), s.begin()))
            in_root[s.back()] = i;
    }
    for (auto& [name, i] : in_root) {
        ArchiveEntry& e = entries[i];
        if (e.kind == ArchiveEntry::Kind::folder) continue;  // named below when it holds files
        if (e.kind == ArchiveEntry::Kind::file && e.problem.empty())
            out.files.push_back({name, e.size, std::move(e.bytes), e.index, e.crc});
        else
            left_out.push_back({i, {joined(placed[i]), std::move(e.problem)}});
    }
    // Files further down: the program lists one directory. Each folder that
    // holds some is named once, where its first file stands.
    std::map<std::string, std::size_t> folders;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::string>& s = placed[i];
        if (entries[i].kind == ArchiveEntry::Kind::folder || s.size() <= root.size() + 1 ||
            mac_extras(s[0]) || !std::equal(root.begin(), root.end(), s.begin()))
            continue;
        folders.emplace(s[root.size()], i);
    }
    for (const auto& [folder, i] : folders) {
        std::vector<std::string> path = root;
        path.push_back(folder);
        left_out.push_back({i, {joined(path) + "/", "a folder inside the pack, not listed"}});
    }
    std::sort(left_out.begin(), left_out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [i, l] : left_out) out.left_out.push_back(std::move(l));
    for (LeftOut& s : stops) out.left_out.push_back(std::move(s));
    return out;
}

const PackedFile* Archive::find(std::string_view name) const {
    auto it = std::lower_bound(files.begin(), files.end(), name,
                               [](const PackedFile& f, std::string_view n) { return f.name < n; });
    return it != files.end() && it->name == name ? &*it : nullptr;
}

int Archive::open(std::string_view name) const {
    const PackedFile* f = find(name);
    if (!f) {
        errno = ENOENT;
        return -1;
    }
    std::optional<std::string> unpacked;
    if (f->bytes.size() != f->size) {
        if (!source) {
            errno = EIO;
            return -1;
        }
        unpacked = source->unpack(*f);
        if (!unpacked) return -1;
    }
    int fd = memfd_create("packed-file", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (!write_all(fd, unpacked ? *unpacked : f->bytes)) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

}  // namespace con
