// --gallery: each pack (a directory or an archive) as a folder of web pages
// and pictures. The parent lists a pack, names its files and records the
// names in the gallery's record before any is written; the pictures are
// converted by worker copies of the program, each handing back what the
// pages say of its picture and the digests of its files; the pages are
// written last, by the parent alone, so that they are the same whatever the
// number of workers. Only a new or empty folder, or one holding the
// gallery's record, is written, and in it only the names recorded.
#include "murvex/gallery/gallery.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/messages.h"
#include "murvex/gallery/filetype.h"
#include "murvex/gallery/names.h"
#include "murvex/gallery/options.h"
#include "murvex/gallery/packwalk.h"
#include "murvex/gallery/page.h"
#include "murvex/gallery/pagehtml.h"
#include "murvex/gallery/picturework.h"
#include "murvex/gallery/record.h"

namespace murvex {

namespace {

// This program's version and the options every picture of a gallery is
// drawn with: a gallery made otherwise is made again whole.
std::string madeby(const ConvertOptions& o) {
    return std::string("murvex ") + VORK_VERSION + " gallery 2: --export --mode text" +
           (o.sauce ? " --sauce" : "");
}

// The most of a pack's archive copied for download: as much as the archive's
// reading reads of it.
constexpr std::size_t archivemost = 80u << 20;

// The piece standing for a pack: its FILE_ID.DIZ drawn, else its first
// piece shown, or none.
const GalleryPicture* coverpiece(const std::vector<GalleryPicture>& shown) {
    const GalleryPicture* c = nullptr;
    for (const GalleryPicture& p : shown)
        if (p.kind == PieceKind::drawn && p.dosname == "FILE_ID.DIZ") c = &p;
    for (const GalleryPicture& p : shown)
        if (!c && p.kind != PieceKind::other) c = &p;
    return c;
}

// The cover's image, inside its folder.
std::string cover(const std::string& dir, const std::vector<GalleryPicture>& shown) {
    const GalleryPicture* c = coverpiece(shown);
    return c ? dir + "/" + shownpath(*c) : std::string();
}

// The pack's group and date, both from one record: the cover's, else the
// latest dated (the first of those dated alike, the first record where none
// is). Taken from two pieces they would credit a group with a release that
// is not its own.
void packcredits(const std::vector<GalleryPicture>& shown, RecordPack& r) {
    const GalleryPicture* from = coverpiece(shown);
    if (from && from->sauce.empty()) {
        from = nullptr;
        for (const GalleryPicture& p : shown)
            if (!p.sauce.empty() && (!from || p.day > from->day)) from = &p;
    }
    if (!from) return;
    r.group = from->group;
    r.day = from->day;
}

constexpr const char* notmade = "not made by the gallery, not replaced";

// The pack's name as the command line gave it, without the folders above.
std::string packname(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

std::string dosext(const std::string& dosname) {
    const std::size_t dot = dosname.rfind('.');
    return dot == std::string::npos ? std::string() : dosname.substr(dot + 1);
}

// How a pack's turn ended.
enum class PackEnd { made, leftout, stop };

// The gallery's folder as this run writes it, and its record.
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

private:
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
};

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

// One pack into its folder: its names checked and recorded, its pieces
// made, its pages written and the files it no longer needs removed.
PackEnd GalleryFolder::pack(GalleryPack& pack, const std::string& path,
                            const std::vector<FoundFile>& files, int& code) {
    const std::string& dir = pack.dir;
    const std::string page = dir + "/index.html";
    std::vector<std::string> folders{dir, dir + "/full", dir + "/thumbs", dir + "/files",
                                     dir + "/piece"};
    std::vector<std::string> names{page};
    NameSet taken;
    std::vector<PictureJob> work;
    std::vector<std::string> ownnames, rawnames;
    for (const FoundFile& f : files) {
        // A folder's file is named with its folder: its own name may be
        // another folder's file's too.
        std::string own = f.own.empty() ? std::string(f.file.ff_name) : f.own;
        if (!f.folder.empty()) own = f.folder + "/" + own;
        const PictureJob j{dir,      f.file.ff_name, taken.take(own), dosext(f.file.ff_name),
                           &record_, &args_.options, f.folder};
        for (const std::string& rel : {fullpath(j.file), thumbpath(j.file), piecepath(j.file)})
            names.push_back(dir + "/" + rel);
        for (const std::string& ext : possibleexts(j.ext))
            names.push_back(dir + "/" + filepath(j.file, ext));
        work.push_back(j);
        ownnames.push_back(nametext(own));
        rawnames.push_back(own);
    }
    // The archive itself, for download; a directory pack has none.
    std::string archived;
    if (con::packbytes(archived, archivemost)) {
        pack.archive = dir + "." + archiveext(std::string_view(archived).substr(0, headlength));
        names.push_back(dir + "/" + pack.archive);
    } else if (const uint64_t size = con::packsize(); size > archivemost) {
        pack.nodownload = "the archive has " + bytes(size) + ", more than the " +
                          std::to_string(archivemost >> 20) + " MiB the gallery copies";
    } else if (size > 0) {
        pack.nodownload = "the archive could not be read again to copy it";
    }
    // A note, not a failure: every picture is still shown.
    if (!pack.nodownload.empty()) failed(path, "no download: " + pack.nodownload);
    bool strangers = false;
    for (const auto& [list, folder] : {std::pair{&folders, true}, std::pair{&names, false}})
        for (const std::string& rel : *list)
            if (stranger(rel, folder)) {
                code = failed(args_.outdir + "/" + rel, notmade);
                strangers = true;
            }
    if (strangers) return PackEnd::leftout;
    record_.folders.insert(folders.begin(), folders.end());
    for (const std::string& rel : names) record_.files.emplace(rel, "");
    // Claimed before anything is written in it, whatever it was before.
    RecordPack& claimed = record_.packs[dir];
    if (claimed.name.empty()) claimed.name = pack.name;
    claimed.source = pack.source;
    if (std::string why = save(); !why.empty()) {
        code = unsaved(why);
        return PackEnd::stop;
    }

    con::spreadstart(args_.options.jobs ? args_.options.jobs : con::cores(), work.size());
    for (long i; (i = con::spreadnext()) >= 0;)
        con::spreadput(makepicture(work[static_cast<std::size_t>(i)]));
    const auto results = con::spreadresults();

    std::vector<GalleryPicture> shown;
    std::map<std::string, std::string> made;
    for (std::size_t i = 0; i < work.size(); ++i) {
        // Named as the pack names it, not by its DOS alias.
        const std::string where = path + ": " + rawnames[i];
        PictureDone d;
        if (!results[i]) {
            code = failed(where, "the conversion ended without an answer (left out)");
        } else if (std::string why = readanswer(*results[i], work[i], d); !why.empty()) {
            code = failed(where, why + " (left out)");
        } else {
            GalleryPicture& p = d.picture;
            p.size = files[i].file.ff_fsize;
            p.name = ownnames[i];
            shown.push_back(p);
            // A name a piece does not use this time stays recorded, with
            // nothing there: the next run may take it without writing the
            // record twice.
            const auto keep = [&](const std::string& rel, bool used, const std::string& digest) {
                if (!used) con::removeoutfile(rel);
                made[rel] = used ? digest : "";
            };
            const bool drawn = p.kind == PieceKind::drawn;
            keep(dir + "/" + fullpath(p.file), drawn, d.full);
            keep(dir + "/" + thumbpath(p.file), drawn, d.thumb);
            for (const std::string& ext : possibleexts(work[i].ext))
                keep(dir + "/" + filepath(p.file, ext), ext == p.ext, d.copy);
        }
    }
    std::size_t pieces = 0;
    std::vector<std::pair<std::string, std::string>> pages;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string rel = dir + "/" + piecepath(shown[i].file);
        if (shown[i].kind == PieceKind::other) {
            con::removeoutfile(rel);
            made[rel] = "";
        } else {
            ++pieces;
            pages.emplace_back(rel, piecepage(pack, shown, i));
        }
    }
    pack.pictures = pieces;
    pages.emplace_back(page, packpage(pack, shown));
    if (!pack.archive.empty()) pages.emplace_back(dir + "/" + pack.archive, archived);
    for (const auto& [rel, text] : pages) {
        if (std::string why = putown(rel, text); !why.empty())
            code = failed(args_.outdir + "/" + rel, why);
        else
            made[rel] = con::sha256(text);
    }
    // What the pack's pieces no longer need goes, and leaves the record
    // once nothing stands at its name.
    for (auto it = record_.files.lower_bound(dir + "/");
         it != record_.files.end() && it->first.starts_with(dir + "/");) {
        if (made.count(it->first)) {
            ++it;
            continue;
        }
        con::removeoutfile(it->first);
        it = con::outfileexists(it->first) ? std::next(it) : record_.files.erase(it);
    }
    for (const auto& [rel, digest] : made) record_.files[rel] = digest;
    RecordPack listed{pack.name,
                      pieces,
                      "",
                      cover(dir, shown),
                      pack.archive.empty() ? "" : dir + "/" + pack.archive,
                      "",
                      pack.source};
    packcredits(shown, listed);
    record_.packs[dir] = listed;
    if (std::string why = save(); !why.empty()) {
        code = unsaved(why);
        return PackEnd::stop;
    }
    return PackEnd::made;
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
    const std::string index = indexpage(packs);
    if (std::string why = putown("index.html", index); !why.empty())
        return failed(args_.outdir + "/index.html", why);
    record_.files["index.html"] = con::sha256(index);
    if (std::string why = save(); !why.empty()) return unsaved(why);
    return code;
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
    std::set<std::pair<uint64_t, uint64_t>> done;  // each pack's device and inode
    for (const std::string& path : a.packs) {
        const std::optional<con::PlaceId> place = con::placeid(path);
        if (place && place->within(*outdir)) {
            code = failed(path, "the gallery's own folder " + con::printablename(a.outdir) +
                                    ", or inside it; never read as a pack");
            continue;
        }
        // A pack given twice, under any name, is one pack.
        if (place && done.count({place->device, place->inode})) continue;
        if (std::string why = con::enterplace(path.c_str()); !why.empty()) {
            code = failed(path, why);
            continue;
        }
        if (!place) {
            code = failed(path, "cannot be looked at again");
            continue;
        }
        done.insert({place->device, place->inode});
        const PackFiles found = packfiles(usermask, *outdir);
        for (const std::string& l : found.leftout) code = failed(path, l + " (left out)");
        GalleryPack pack;
        pack.name = con::printablename(packname(path));
        pack.source = con::sha256(place->real);
        pack.dir = folder.packdir(packname(path), pack.source);
        if (folder.pack(pack, path, found.files, code) == PackEnd::stop) return code;
    }
    return folder.index(code);
}

}  // namespace murvex
