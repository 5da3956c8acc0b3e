#include "console/archive/library/archivetree.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "console/os/io.h"

namespace con {

namespace {

// A path made plain: its steps joined by single slashes, with "." steps and
// a leading '/' dropped. Kept as one string, never as a string a step: a
// name of thousands of one-letter steps would take thirty times its length.
struct Placed {
    std::string path;
    std::size_t steps = 0;
    // The `i`th step, for the first few: found by walking the slashes.
    std::string_view step(std::size_t i) const {
        std::size_t at = 0;
        for (; i > 0; --i) at = path.find('/', at) + 1;
        return std::string_view(path).substr(at, path.find('/', at) - at);
    }
    std::string_view last() const {
        const std::size_t slash = path.rfind('/');
        return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    }
};

// The path made plain, or nothing when a ".." would climb (the archive has
// no place above its top, and what such a name means is anyone's guess).
std::optional<Placed> placed_of(const std::string& path) {
    Placed out;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string_view step = std::string_view(path).substr(at, end - at);
        at = end + 1;
        if (step.empty() || step == ".") continue;  // "//", "./", and a leading '/'
        if (step == "..") return std::nullopt;
        if (out.steps++) out.path += '/';
        out.path += step;
    }
    return out;
}

// The resource forks a Mac puts beside a packed folder: no part of the pack.
bool mac_extras(std::string_view top) { return top == "__MACOSX"; }

}  // namespace

Archive arrange(std::vector<ArchiveEntry> entries, std::vector<LeftOut> stops) {
    Archive out;
    std::vector<std::pair<std::size_t, LeftOut>> left_out;  // by the entry's place in the archive
    std::vector<Placed> placed(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (std::optional<Placed> p = placed_of(entries[i].path))
            placed[i] = std::move(*p);
        else if (entries[i].kind == ArchiveEntry::Kind::file)
            left_out.push_back({i, {entries[i].path, "its name leads out of the archive (..)"}});
    }

    // One top folder and nothing beside it: that folder is the directory.
    std::set<std::string_view> tops;
    bool top_file = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Placed& p = placed[i];
        if (p.steps == 0 || mac_extras(p.step(0)))
            continue;  // ".." names, and the top itself ("./")
        tops.insert(p.step(0));
        if (p.steps == 1 && entries[i].kind != ArchiveEntry::Kind::folder) top_file = true;
    }
    const std::string root = tops.size() == 1 && !top_file ? std::string(*tops.begin()) : "";
    const std::size_t depth = root.empty() ? 0 : 1;
    auto under_root = [&](const Placed& p) { return depth == 0 || p.step(0) == root; };

    // The entries directly in it; of a name given twice, the later one,
    // which is what unpacking the archive would leave.
    std::map<std::string_view, std::size_t> in_root;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (placed[i].steps == depth + 1 && under_root(placed[i])) in_root[placed[i].last()] = i;
    for (auto& [name, i] : in_root) {
        ArchiveEntry& e = entries[i];
        if (e.kind == ArchiveEntry::Kind::folder) continue;  // named below when it holds files
        if (e.kind == ArchiveEntry::Kind::file && e.problem.empty())
            out.files.push_back({std::string(name), e.size, std::move(e.bytes), e.index, e.crc});
        else
            left_out.push_back({i, {placed[i].path, std::move(e.problem)}});
    }
    // Files further down: the program lists one directory. Each folder that
    // holds some is named once, where its first file stands.
    std::map<std::string_view, std::size_t> folders;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Placed& p = placed[i];
        if (entries[i].kind == ArchiveEntry::Kind::folder || p.steps <= depth + 1 ||
            mac_extras(p.step(0)) || !under_root(p))
            continue;
        folders.emplace(p.step(depth), i);
    }
    for (const auto& [folder, i] : folders)
        left_out.push_back({i,
                            {(depth ? root + "/" : "") + std::string(folder) + "/",
                             "a folder inside the pack, not listed"}});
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
