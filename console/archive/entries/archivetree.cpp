#include "console/archive/entries/archivetree.h"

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

// Every entry as read, its bytes kept, with its path made plain; and the
// entries in the order of their paths, so that the entries below a folder
// stand together and a folder is shown without looking at the rest.
struct PackTree {
    std::vector<ArchiveEntry> entries;
    std::vector<Placed> placed;        // nothing (no steps) for a name that climbs
    std::vector<std::size_t> by_path;  // the entries of one step or more: by path, then place
    std::vector<std::pair<std::size_t, LeftOut>> astray;  // names that climb
    std::vector<LeftOut> stops;
    std::string first;     // the folder shown first: the one top folder, or the top
    bool damaged = false;  // an entry or the reading's stop was
};

namespace {

std::size_t steps_of(std::string_view folder) {
    return folder.empty()
               ? 0
               : 1 + static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '/'));
}

// The folder at `folder` ("" the top) as the directory: its own entries;
// of a name given twice, the later one, which is what unpacking the
// archive would leave. Whatever lies further down is named once for each
// folder directly in it, where the first entry below that folder stands.
Archive shown(const std::shared_ptr<const PackTree>& tree, const std::string& folder) {
    const PackTree& t = *tree;
    Archive out;
    out.tree = tree;
    out.damaged = t.damaged;
    const std::size_t depth = steps_of(folder);
    const std::string prefix = folder.empty() ? "" : folder + "/";
    // The folder's path from the one shown first, for the command line.
    const std::string from_first =
        t.first.empty() ? prefix : prefix.substr(std::min(prefix.size(), t.first.size() + 1));
    auto lo =
        std::lower_bound(t.by_path.begin(), t.by_path.end(), prefix,
                         [&](std::size_t i, const std::string& p) { return t.placed[i].path < p; });
    std::map<std::string_view, std::size_t> own;    // name -> entry
    std::map<std::string_view, std::size_t> below;  // folder -> its first entry
    for (auto it = lo; it != t.by_path.end() && t.placed[*it].path.starts_with(prefix); ++it) {
        const std::size_t i = *it;
        const Placed& p = t.placed[i];
        if (depth == 0 && p.steps > 1 && mac_extras(p.step(0))) continue;
        if (p.steps == depth + 1) {
            own[p.last()] = i;
        } else if (t.entries[i].kind != ArchiveEntry::Kind::folder) {
            const auto [at, fresh] = below.emplace(p.step(depth), i);
            if (!fresh) at->second = std::min(at->second, i);
        }
    }
    // The names that climb, and what the reading never handed out, belong
    // to no folder: the folder shown first names them, each other folder
    // only where the reading stopped.
    const bool first = folder == t.first;
    std::vector<std::pair<std::size_t, LeftOut>> left_out;
    if (first) left_out = t.astray;
    for (const auto& [name, i] : own) {
        const ArchiveEntry& e = t.entries[i];
        if (e.kind == ArchiveEntry::Kind::folder) continue;  // named below when it holds files
        if (e.kind == ArchiveEntry::Kind::file && e.problem.empty())
            out.files.push_back({std::string(name), e.size, e.bytes, e.index, e.crc});
        else
            left_out.push_back({i, {t.placed[i].path, e.problem, false, {}, e.damaged}});
    }
    // A hidden folder, as a hidden file, is never shown.
    for (const auto& [name, i] : below)
        left_out.push_back(
            {i,
             {prefix + std::string(name) + "/", "a folder inside the pack, not listed", false,
              name.starts_with('.') ? std::string() : from_first + std::string(name)}});
    std::sort(left_out.begin(), left_out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [i, l] : left_out) out.left_out.push_back(std::move(l));
    for (const LeftOut& l : t.stops)
        if (first || l.rest) out.left_out.push_back(l);
    return out;
}

}  // namespace

Archive arrange(std::vector<ArchiveEntry> entries, std::vector<LeftOut> stops) {
    auto tree = std::make_shared<PackTree>();
    PackTree& t = *tree;
    t.placed.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool file = entries[i].kind == ArchiveEntry::Kind::file;
        std::optional<Placed> p = placed_of(entries[i].path);
        if (!p) {
            if (file)
                t.astray.push_back(
                    {i, {entries[i].path, "its name leads out of the archive (..)"}});
            continue;
        }
        t.placed[i] = std::move(*p);
        if (t.placed[i].steps > 0)
            t.by_path.push_back(i);
        else if (file)  // ".", "./", "/" (a DOS packer's "\"): the folder it stands in
            t.astray.push_back({i, {entries[i].path, "its name names no file"}});
    }
    std::stable_sort(t.by_path.begin(), t.by_path.end(), [&](std::size_t a, std::size_t b) {
        return t.placed[a].path < t.placed[b].path;
    });

    // One top folder and nothing beside it: that folder is shown first,
    // unless it is hidden, as a hidden file is: never shown, nor entered
    // unasked.
    std::set<std::string_view> tops;
    bool top_file = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Placed& p = t.placed[i];
        if (p.steps == 0 || mac_extras(p.step(0)))
            continue;  // ".." names, and the top itself ("./")
        tops.insert(p.step(0));
        if (p.steps == 1 && entries[i].kind != ArchiveEntry::Kind::folder) top_file = true;
    }
    t.first = tops.size() == 1 && !top_file && !tops.begin()->starts_with('.')
                  ? std::string(*tops.begin())
                  : "";
    t.damaged =
        std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.damaged; }) ||
        std::any_of(stops.begin(), stops.end(), [](const LeftOut& l) { return l.damaged; });
    t.entries = std::move(entries);
    t.stops = std::move(stops);
    return shown(tree, t.first);
}

std::optional<Archive> archive_folder(const Archive& a, std::string_view folder) {
    if (!a.tree) return std::nullopt;
    const PackTree& t = *a.tree;
    std::optional<Placed> p = placed_of(std::string(folder));
    // Only plain steps down: "..", "." and empty steps name no folder here.
    if (!p || p->steps != steps_of(folder)) return std::nullopt;
    if (t.first.empty() && p->steps && mac_extras(p->step(0))) return std::nullopt;
    const std::string whole = t.first.empty() ? p->path
                              : p->steps      ? t.first + "/" + p->path
                                              : t.first;
    const auto from = [&](const std::string& path) {
        return std::lower_bound(
            t.by_path.begin(), t.by_path.end(), path,
            [&](std::size_t i, const std::string& w) { return t.placed[i].path < w; });
    };
    // A folder is there when its own entry is, or any entry below it.
    bool there = p->steps == 0;
    for (auto it = from(whole); !there && it != t.by_path.end() && t.placed[*it].path == whole;
         ++it)
        there = t.entries[*it].kind == ArchiveEntry::Kind::folder;
    const auto below = from(whole + "/");
    there = there || (below != t.by_path.end() && t.placed[*below].path.starts_with(whole + "/"));
    if (!there) return std::nullopt;
    Archive out = shown(a.tree, whole);
    out.path = a.path;
    out.source = a.source;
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
