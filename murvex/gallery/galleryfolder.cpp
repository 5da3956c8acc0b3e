#include "murvex/gallery/galleryfolder.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/messages.h"
#include "murvex/gallery/pagehtml.h"
#include "murvex/gallery/picturework.h"
#include "murvex/gallery/searchindex.h"
#include "murvex/gallery/waysin.h"

namespace murvex {

namespace {

// This program's version and the options every picture of a gallery is
// drawn with: a gallery made otherwise is made again whole.
std::string madeby(const ConvertOptions& o) {
    return std::string("murvex ") + VORK_VERSION + " gallery 2: --export --mode text" +
           (o.sauce ? " --sauce" : "");
}

}  // namespace

// The folder's record, or why the folder is not the gallery's to write.
std::string GalleryFolder::takefolder() {
    const std::optional<std::vector<std::string>> names = con::outfolderlist("");
    if (!names) return "cannot be read to see what it holds";
    if (std::find(names->begin(), names->end(), recordname) != names->end()) {
        std::string text;
        std::optional<Record> r;
        if (!con::readoutfile(recordname, text, recordmost))
            return std::string("its ") + recordname +
                   " is no record the gallery wrote (no ordinary file, or more than the " +
                   std::to_string(recordmost >> 20) + " MiB it writes); not read";
        r = readrecord(text);
        if (!r)
            return std::string("its ") + recordname +
                   " is no record the gallery wrote; not written";
        record_ = std::move(*r);
    } else if (!names->empty()) {
        return "holds files the gallery did not make; it writes only into a new or empty "
               "folder, "
               "or one it made";
    }
    forgetgone();
    for (const auto& [dir, p] : record_.packs)
        if (!p.source.empty()) claims_[p.source] = dir;
    // Made by another version, or drawn otherwise: nothing is kept.
    if (record_.madeby != madeby(args_.options))
        for (auto& [path, digest] : record_.files) digest.clear();
    record_.madeby = madeby(args_.options);
    return {};
}

// A pack whose folder was deleted by hand leaves the record: the front page
// lists it no more, and its name is free again.
void GalleryFolder::forgetgone() {
    for (auto it = record_.packs.begin(); it != record_.packs.end();) {
        const std::string dir = it->first;
        if (con::outfileexists(dir)) {
            ++it;
            continue;
        }
        it = record_.packs.erase(it);
        const std::string below = dir + "/";
        std::erase_if(record_.files, [&](const auto& f) { return f.first.starts_with(below); });
        std::erase_if(record_.folders,
                      [&](const std::string& f) { return f == dir || f.starts_with(below); });
    }
}

std::string GalleryFolder::packdir(const std::string& wanted, const std::string& source) {
    if (const auto it = claims_.find(source); it != claims_.end()) {
        dirs_.hold(it->second);
        return it->second;
    }
    // A folder an older version's record names without a source goes to the
    // first pack of its name, as that version gave it.
    const std::string dir = dirs_.take(wanted, [this](const std::string& d) {
        const auto it = record_.packs.find(d);
        return it != record_.packs.end() && !it->second.source.empty();
    });
    claims_[source] = dir;
    return dir;
}

// The part files a run cut short left beside the names it recorded, in the
// folders it made.
void GalleryFolder::removeparts() {
    std::vector<std::string> folders{""};
    folders.insert(folders.end(), record_.folders.begin(), record_.folders.end());
    for (const std::string& folder : folders) {
        const std::string at = folder.empty() ? "" : folder + "/";
        for (const std::string& name :
             con::outfolderlist(folder).value_or(std::vector<std::string>{})) {
            const std::string base = con::partfilebase(name);
            if (!base.empty() &&
                (record_.files.count(at + base) || (at.empty() && base == recordname)))
                con::removeoutfile(at + name);
        }
    }
}

std::string GalleryFolder::save() {
    const std::string text = writerecord(record_);
    // One the gallery would not read again is not written.
    if (text.size() > recordmost)
        return "it would hold more than " + std::to_string(recordmost >> 20) +
               " MiB; no more packs go into this folder (make another gallery for them)";
    return con::putoutfile(recordname, text);
}

int GalleryFolder::unsaved(const std::string& why) const {
    return failed(args_.outdir + "/" + recordname, why);
}

// Whether something the record does not hold stands at `rel`.
bool GalleryFolder::stranger(const std::string& rel, bool folder) const {
    return con::outfileexists(rel) &&
           !(folder ? record_.folders.count(rel) : record_.files.count(rel));
}

int GalleryFolder::open() {
    if (std::string why = con::openoutfolder(args_.outdir.c_str()); !why.empty())
        return failed(args_.outdir, why);
    if (std::string why = takefolder(); !why.empty()) return failed(args_.outdir, why, 2);
    if (stranger("index.html", false)) return failed(args_.outdir + "/index.html", notmade, 2);
    removeparts();
    record_.files.emplace("index.html", "");
    if (std::string why = save(); !why.empty()) return unsaved(why);
    return 0;
}

// The site's search index, of the packs `dirs`, and the script that
// searches it, beside the front page; whether both stand. A pack's own index
// is read back only while it holds what the record says was written.
bool GalleryFolder::writesearch(const std::vector<std::string>& dirs, std::set<std::string>& made,
                                int& code) {
    std::vector<std::string> packs;
    for (const std::string& dir : dirs) {
        const std::string rel = dir + "/" + searchindexname;
        const auto it = record_.files.find(rel);
        std::string text;
        if (it == record_.files.end() || it->second.empty() ||
            con::outfiledigest(rel) != it->second || !con::readoutfile(rel, text, recordmost))
            continue;
        packs.push_back(std::move(text));
    }
    const std::pair<const char*, std::string> files[] = {{searchindexname, siteindex(packs)},
                                                         {searchscriptname, searchscript()}};
    for (const auto& [rel, text] : files)
        if (stranger(rel, false)) {
            code = failed(args_.outdir + "/" + rel, std::string(notmade) + "; no search");
            return false;
        }
    for (const auto& [rel, text] : files) record_.files.emplace(rel, "");
    if (std::string why = save(); !why.empty()) {
        code = unsaved(why);
        return false;
    }
    for (const auto& [rel, text] : files) {
        if (std::string why = putown(rel, text); !why.empty()) {
            code = failed(args_.outdir + "/" + rel, why);
            return false;
        }
        record_.files[rel] = con::sha256(text);
        made.insert(rel);
    }
    return true;
}

void GalleryFolder::unmake() {
    for (const auto& [rel, digest] : record_.files) con::removeoutfile(rel);
    con::removeoutfile(recordname);
    con::dropoutfolder();
}

int GalleryFolder::index(int code) {
    // Every pack whose page stands as written, whichever run made it; a
    // cover only where its file does.
    const auto written = [this](const std::string& rel) {
        const auto it = record_.files.find(rel);
        return it != record_.files.end() && !it->second.empty();
    };
    std::vector<GalleryPack> packs;
    for (const auto& [dir, r] : record_.packs) {
        // Only a pack whose page still stands: one deleted by hand is gone.
        if (!written(dir + "/index.html") || !con::outfileexists(dir + "/index.html")) continue;
        packs.push_back(
            {r.name, dir, "", written(r.cover) ? r.cover : "", r.group, r.day, r.pictures});
    }
    // By date, the undated last, then by name.
    std::sort(packs.begin(), packs.end(), [](const GalleryPack& a, const GalleryPack& b) {
        return std::tuple(a.day.empty(), a.day, packtitle(a.name), a.dir) <
               std::tuple(b.day.empty(), b.day, packtitle(b.name), b.dir);
    });
    std::vector<std::string> dirs;
    for (const GalleryPack& p : packs) dirs.push_back(p.dir);
    std::vector<std::string> busyways;
    const std::vector<WayIn> ways = waysin(
        record_.packs, dirs,
        [&](const std::string& dir, const RecordPiece& p) {
            return written(dir + "/" + piecepath(p.file)) && written(p.shown);
        },
        [this](const std::string& rel) { return stranger(rel, false); }, busyways);
    for (const std::string& rel : busyways)
        code = failed(args_.outdir + "/" + rel, std::string(notmade) + "; no page there");
    // Recorded before any is written, as a pack's names are.
    for (const WayIn& w : ways) record_.files.emplace(w.page, "");
    if (std::string why = save(); !why.empty()) return unsaved(why);
    std::set<std::string> made{"index.html"};
    for (const WayIn& w : ways) {
        const std::string page = waypage(w, site());
        if (std::string why = putown(w.page, page); !why.empty()) {
            code = failed(args_.outdir + "/" + w.page, why);
            continue;
        }
        record_.files[w.page] = con::sha256(page);
        made.insert(w.page);
    }
    const bool search = writesearch(dirs, made, code);
    std::vector<std::string> waypages;
    for (const WayIn& w : ways)
        if (made.count(w.page)) waypages.push_back(w.page);
    writesitefiles(dirs, waypages, made, code);
    const std::string index = indexpage(packs, site(), search ? searchbox() : "", waylists(ways));
    if (std::string why = putown("index.html", index); !why.empty())
        return failed(args_.outdir + "/index.html", why);
    record_.files["index.html"] = con::sha256(index);
    // The pages of ways in no piece takes any more go, as a pack's files do.
    for (auto it = record_.files.begin(); it != record_.files.end();) {
        if (it->first.find('/') != std::string::npos || made.count(it->first)) {
            ++it;
            continue;
        }
        con::removeoutfile(it->first);
        it = con::outfileexists(it->first) ? std::next(it) : record_.files.erase(it);
    }
    if (std::string why = save(); !why.empty()) return unsaved(why);
    return code;
}

}  // namespace murvex
