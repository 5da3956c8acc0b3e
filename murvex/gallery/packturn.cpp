// One pack's turn in the gallery's folder, in four steps: its names claimed
// in the record before anything is written, its pieces made by the workers
// and their answers taken, its pages written, and what it no longer needs
// pruned before the record is saved again.
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/messages.h"
#include "murvex/gallery/archiveinfo.h"
#include "murvex/gallery/dizcredits.h"
#include "murvex/gallery/filetype.h"
#include "murvex/gallery/galleryfolder.h"
#include "murvex/gallery/packjson.h"
#include "murvex/gallery/pagehtml.h"
#include "murvex/gallery/picturework.h"
#include "murvex/gallery/searchindex.h"
#include "murvex/gallery/waysin.h"

namespace murvex {

// What one pack's steps hand each other.
struct PackTurn {
    GalleryPack& pack;
    const std::string& path;  // as the command line named it
    const std::vector<FoundFile>& files;
    std::vector<PictureJob> work{};             // a job for each file, in the files' order
    std::vector<std::string> ownnames{};        // each file's name with its folder, for the pages
    std::vector<std::string> rawnames{};        // the same as the pack names it, for messages
    std::string archived{};                     // the archive's bytes, for download
    ArchiveInfo archive{};                      // what they say of themselves
    std::vector<GalleryPicture> shown{};        // the pieces the workers made
    std::map<std::string, std::string> made{};  // each name written or left empty, its digest
};

namespace {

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
    if (from && from->fromdiz) {
        r.group = from->group;
        return;
    }
    if (from && from->sauce.empty()) {
        from = nullptr;
        for (const GalleryPicture& p : shown)
            if (!p.sauce.empty() && (!from || p.day > from->day)) from = &p;
    }
    if (!from) return;
    r.group = from->group;
    r.day = from->day;
}

// Whether the record keeps the piece for the pages by artist, group and
// year: a shown one whose name is not too long to record.
bool recordable(const GalleryPicture& p) {
    return p.kind != PieceKind::other && p.name.size() <= recordtextmost;
}

// A pack none of whose pieces has a record is credited as its FILE_ID.DIZ
// plainly says: each piece shown, to the artist and group it names.
void dizcredit(std::vector<GalleryPicture>& shown) {
    const GalleryPicture* diz = nullptr;
    for (const GalleryPicture& p : shown) {
        if (!p.sauce.empty()) return;
        if (p.kind == PieceKind::drawn && p.dosname == "FILE_ID.DIZ") diz = &p;
    }
    if (!diz) return;
    const DizCredits c = dizcredits(diz->text);
    if (c.author.empty() && c.group.empty()) return;
    for (GalleryPicture& p : shown) {
        if (p.kind == PieceKind::other) continue;
        p.author = c.author;
        p.group = c.group;
        p.fromdiz = true;
    }
}

std::string dosext(const std::string& dosname) {
    const std::size_t dot = dosname.rfind('.');
    return dot == std::string::npos ? std::string() : dosname.substr(dot + 1);
}

}  // namespace

// The archive's digest, format, methods and the span of its entries'
// dates; each piece whose bytes another pack holds too, linked to it there.
void GalleryFolder::provenance(PackTurn& t) {
    GalleryPack& pack = t.pack;
    if (!t.archived.empty()) {
        pack.sha256 = con::sha256(t.archived);
        pack.format = t.archive.format;
        for (const std::string& m : t.archive.methods)
            pack.methods += (pack.methods.empty() ? "" : ", ") + m;
        for (const GalleryPicture& p : t.shown) {
            if (p.entrydate.empty()) continue;
            if (pack.firstdate.empty() || p.entrydate < pack.firstdate)
                pack.firstdate = p.entrydate;
            if (p.entrydate > pack.lastdate) pack.lastdate = p.entrydate;
        }
    }
    // Every other pack's pieces by the digest of their bytes, from the
    // record: whichever run made them, while their pages stand.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> held;
    const auto written = [this](const std::string& rel) {
        const auto it = record_.files.find(rel);
        return it != record_.files.end() && !it->second.empty() ? it->second : std::string();
    };
    for (const auto& [dir, r] : record_.packs) {
        if (dir == pack.dir || written(dir + "/index.html").empty()) continue;
        for (const RecordPiece& p : r.pieces) {
            const std::string page = dir + "/" + piecepath(p.file);
            if (written(page).empty()) continue;
            // Its copy, under whichever extension it was published.
            const std::string copy = dir + "/files/" + p.file + ".";
            for (auto it = record_.files.lower_bound(copy);
                 it != record_.files.end() && it->first.starts_with(copy); ++it)
                if (!it->second.empty()) {
                    held[it->second].emplace_back(packtitle(r.name), page);
                    break;
                }
        }
    }
    if (held.empty()) return;
    for (GalleryPicture& p : t.shown) {
        if (p.kind == PieceKind::other) continue;
        const auto made = t.made.find(pack.dir + "/" + filepath(p.file, p.ext));
        if (made == t.made.end()) continue;
        if (const auto it = held.find(made->second); it != held.end()) p.alsoin = it->second;
    }
}

PackEnd GalleryFolder::pack(GalleryPack& pack, const std::string& path,
                            const std::vector<FoundFile>& files, int& code) {
    PackTurn t{pack, path, files};
    if (const PackEnd end = claim(t, code); end != PackEnd::made) return end;
    spread(t, code);
    writepages(t, code);
    return prune(t, code);
}

// Every name the pack may write, checked and recorded, and the pack claimed,
// before anything is written in its folder.
PackEnd GalleryFolder::claim(PackTurn& t, int& code) {
    const std::string& dir = t.pack.dir;
    std::vector<std::string> folders{
        dir, dir + "/full", dir + "/thumbs", dir + "/files", dir + "/piece", dir + "/bands"};
    std::vector<std::string> names{dir + "/index.html", dir + "/" + searchindexname,
                                   dir + "/" + jsonindexname};
    NameSet taken;
    for (const FoundFile& f : t.files) {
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
        t.work.push_back(j);
        t.ownnames.push_back(nametext(own));
        t.rawnames.push_back(own);
    }
    // The archive itself, for download; a directory pack has none.
    GalleryPack& pack = t.pack;
    if (con::packbytes(t.archived, archivemost)) {
        pack.archive = dir + "." + archiveext(std::string_view(t.archived).substr(0, headlength));
        names.push_back(dir + "/" + pack.archive);
    } else if (const uint64_t size = con::packsize(); size > archivemost) {
        pack.nodownload = "the archive has " + bytes(size) + ", more than the " +
                          std::to_string(archivemost >> 20) + " MiB the gallery copies";
    } else if (size > 0) {
        pack.nodownload = "the archive could not be read again to copy it";
    }
    // A note, not a failure: every picture is still shown.
    if (!pack.nodownload.empty()) failed(t.path, "no download: " + pack.nodownload);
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
    return PackEnd::made;
}

// The pieces made by the workers, and their answers taken: each file it
// made recorded with its digest, each name a piece does not use emptied.
void GalleryFolder::spread(PackTurn& t, int& code) {
    con::spreadstart(args_.options.jobs ? args_.options.jobs : con::cores(), t.work.size());
    for (long i; (i = con::spreadnext()) >= 0;)
        con::spreadput(makepicture(t.work[static_cast<std::size_t>(i)]));
    const auto results = con::spreadresults();
    t.archive = archiveinfo(t.archived);

    const std::string& dir = t.pack.dir;
    for (std::size_t i = 0; i < t.work.size(); ++i) {
        // Named as the pack names it, not by its DOS alias.
        const std::string where = t.path + ": " + t.rawnames[i];
        PictureDone d;
        if (!results[i]) {
            code = failed(where, "the conversion ended without an answer (left out)");
            ++leftout_;
            continue;
        }
        if (std::string why = readanswer(*results[i], t.work[i], d); !why.empty()) {
            code = failed(where, why + " (left out)");
            ++leftout_;
            continue;
        }
        GalleryPicture& p = d.picture;
        p.size = t.files[i].file.ff_fsize;
        p.name = t.ownnames[i];
        p.entrydate = entrydate(t.archive, t.rawnames[i]);
        t.shown.push_back(p);
        // A name a piece does not use this time stays recorded, with
        // nothing there: the next run may take it without writing the
        // record twice.
        const auto keep = [&](const std::string& rel, bool used, const std::string& digest) {
            if (!used) con::removeoutfile(rel);
            t.made[rel] = used ? digest : "";
        };
        const bool drawn = p.kind == PieceKind::drawn;
        keep(dir + "/" + fullpath(p.file), drawn, d.full);
        keep(dir + "/" + thumbpath(p.file), drawn, d.thumb);
        for (const std::string& ext : possibleexts(t.work[i].ext))
            keep(dir + "/" + filepath(p.file, ext), ext == p.ext, d.copy);
    }
    bands(t, code);
    dizcredit(t.shown);
    // The ways in the front page's run will write for each piece; none where
    // a file the gallery did not make stands, which that run leaves.
    for (GalleryPicture& p : t.shown)
        if (recordable(p))
            for (const WayLink& w : wayslisting(p.author, p.group, p.day))
                if (!stranger(w.page, false))
                    p.ways.push_back({wayheading(w.kind), w.name, w.page});
}

// The bands of each piece taller than a band, named in the record before the
// workers draw them, as the pieces' own files are.
void GalleryFolder::bands(PackTurn& t, int& code) {
    const std::string& dir = t.pack.dir;
    std::vector<PictureJob> jobs;
    std::vector<std::pair<GalleryPicture*, std::string>> names;  // each job's piece and band
    for (GalleryPicture& p : t.shown) {
        if (p.kind != PieceKind::drawn || p.rows <= bandrows) continue;
        const auto job = std::find_if(t.work.begin(), t.work.end(),
                                      [&](const PictureJob& j) { return j.file == p.file; });
        if (job == t.work.end()) continue;
        const uint32_t count = (p.rows + bandrows - 1) / bandrows;
        // A file the gallery did not make at a band's name: shown whole.
        uint32_t taken = 0;
        for (uint32_t n = 1; n <= count && !taken; ++n)
            if (stranger(dir + "/" + bandpath(p.file, n), false)) taken = n;
        if (taken) {
            code = failed(args_.outdir + "/" + dir + "/" + bandpath(p.file, taken),
                          std::string(notmade) + "; " + p.name + " shown whole");
            continue;
        }
        for (uint32_t n = 1; n <= count; ++n) {
            PictureJob j = *job;
            j.band = n;
            jobs.push_back(j);
            names.emplace_back(&p, bandpath(p.file, n));
            record_.files.emplace(dir + "/" + names.back().second, "");
        }
    }
    if (jobs.empty()) return;
    if (std::string why = save(); !why.empty()) {
        code = unsaved(why);
        return;
    }
    con::spreadstart(args_.options.jobs ? args_.options.jobs : con::cores(), jobs.size());
    for (long i; (i = con::spreadnext()) >= 0;)
        con::spreadput(makepicture(jobs[static_cast<std::size_t>(i)]));
    const auto results = con::spreadresults();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        GalleryPicture& p = *names[i].first;
        const std::string rel = dir + "/" + names[i].second;
        const std::string answer = results[i] ? *results[i] : "!the band ended without an answer";
        if (answer.empty() || answer[0] == '!') {
            code = failed(t.path + ": " + p.name, rel + ": " + answer.substr(1));
            p.bands.clear();
            p.bands.push_back("");  // marks the piece shown whole
            continue;
        }
        t.made[rel] = answer;
        if (p.bands.empty() || !p.bands.front().empty()) p.bands.push_back(names[i].second);
    }
    // A piece missing a band is shown whole.
    for (GalleryPicture& p : t.shown)
        if (!p.bands.empty() && p.bands.front().empty()) p.bands.clear();
}

// Each shown piece's page, the pack's page and search index, and its archive
// for download.
void GalleryFolder::writepages(PackTurn& t, int& code) {
    const std::string& dir = t.pack.dir;
    // What the pages say of the pack and the site, as the front page's run
    // will say it.
    RecordPack credited;
    packcredits(t.shown, credited);
    t.pack.group = credited.group;
    t.pack.day = credited.day;
    t.pack.cover = cover(dir, t.shown);
    t.pack.site = site();
    provenance(t);
    std::size_t pieces = 0;
    std::vector<std::pair<std::string, std::string>> pages;
    for (std::size_t i = 0; i < t.shown.size(); ++i) {
        const std::string rel = dir + "/" + piecepath(t.shown[i].file);
        if (t.shown[i].kind == PieceKind::other) {
            con::removeoutfile(rel);
            t.made[rel] = "";
        } else {
            ++pieces;
            pages.emplace_back(rel, piecepage(t.pack, t.shown, i));
        }
    }
    t.pack.pictures = pieces;
    pages.emplace_back(dir + "/index.html", packpage(t.pack, t.shown));
    pages.emplace_back(dir + "/" + jsonindexname, packjson(t.pack, t.shown));
    pages.emplace_back(dir + "/" + searchindexname, packindex(t.pack, t.shown));
    if (!t.pack.archive.empty()) pages.emplace_back(dir + "/" + t.pack.archive, t.archived);
    for (const auto& [rel, text] : pages) {
        if (std::string why = putown(rel, text); !why.empty())
            code = failed(args_.outdir + "/" + rel, why);
        else
            t.made[rel] = con::sha256(text);
    }
}

// What the pack's pieces no longer need goes, and leaves the record once
// nothing stands at its name; the pack's line in the record, saved.
PackEnd GalleryFolder::prune(PackTurn& t, int& code) {
    const std::string& dir = t.pack.dir;
    for (auto it = record_.files.lower_bound(dir + "/");
         it != record_.files.end() && it->first.starts_with(dir + "/");) {
        if (t.made.count(it->first)) {
            ++it;
            continue;
        }
        con::removeoutfile(it->first);
        it = con::outfileexists(it->first) ? std::next(it) : record_.files.erase(it);
    }
    for (const auto& [rel, digest] : t.made) record_.files[rel] = digest;
    const GalleryPack& pack = t.pack;
    RecordPack listed{pack.name,
                      pack.pictures,
                      "",
                      cover(dir, t.shown),
                      pack.archive.empty() ? "" : dir + "/" + pack.archive,
                      "",
                      pack.source};
    packcredits(t.shown, listed);
    // The pieces the pages by artist, group and year, the feed and the
    // sitemap list, whichever run writes them.
    for (const GalleryPicture& p : t.shown)
        if (recordable(p))
            listed.pieces.push_back(
                {p.file, dir + "/" + shownpath(p), p.name, p.title, p.author, p.group, p.day});
    record_.packs[dir] = listed;
    if (std::string why = save(); !why.empty()) {
        code = unsaved(why);
        return PackEnd::stop;
    }
    return PackEnd::made;
}

}  // namespace murvex
