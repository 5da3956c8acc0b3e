// --gallery OUTDIR [--jobs N] [--mask MASK] PACK...: each pack (a directory
// or an archive) as a folder of web pages and pictures. The parent lists a
// pack and names its files; the pictures are converted by worker copies of
// the program, each handing back what the page says of its picture; the
// pages are written last, by the parent alone, so that they are the same
// whatever the number of workers.
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/messages.h"
#include "murvex/convert/picture.h"
#include "murvex/gallery/names.h"
#include "murvex/gallery/page.h"
#include "murvex/globals.h"
#include "murvex/maskedit.h"
#include "murvex/program.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

namespace {

constexpr unsigned maxjobs = 256;

// What a worker hands back for a picture: the page's fields, each as its
// length, a colon and its bytes; or "!" and why it could not be read.
void field(std::string& out, const std::string& s) { out += std::to_string(s.size()) + ":" + s; }

bool unfield(const std::string& in, std::size_t& at, std::string& s) {
    const std::size_t colon = in.find(':', at);
    if (colon == std::string::npos || colon == at || colon - at > 9) return false;
    const std::size_t n = std::stoul(in.substr(at, colon - at));
    if (n > in.size() - colon - 1) return false;
    s = in.substr(colon + 1, n);
    at = colon + 1 + n;
    return true;
}

std::string encode(const GalleryPicture& p) {
    std::string out;
    for (const std::string* s : {&p.title, &p.author, &p.group, &p.date}) field(out, *s);
    field(out, std::to_string(p.rows));
    return out;
}

bool decode(const std::string& in, GalleryPicture& p) {
    std::size_t at = 0;
    std::string rows;
    for (std::string* s : {&p.title, &p.author, &p.group, &p.date, &rows})
        if (!unfield(in, at, *s)) return false;
    if (rows.empty() || rows.size() > 5) return false;
    p.rows = static_cast<uint32_t>(std::stoul(rows));
    return at == in.size();
}

std::string credittext(const std::string& stored) { return con::cp437text(stored); }

std::string saucedate(const Sauce& s) {
    if (s.date.empty() || (s.unused & sauce_date)) return credittext(s.date);
    return s.date.substr(0, 4) + "-" + s.date.substr(4, 2) + "-" + s.date.substr(6, 2);
}

// The whole file, through the PC's files.
bool readwhole(const char* name, std::string& bytes) {
    con::File* f = con::fopen(name, "rb");
    if (!f) return false;
    for (con::Block b = con::readblock(f); b.size > 0; b = con::readblock(f)) {
        if (b.data)
            bytes.append(reinterpret_cast<const char*>(b.data), b.size);
        else
            bytes.append(b.size, '\0');
    }
    const bool ok = con::ferror(f) == 0;
    con::fclose(f);
    return ok;
}

// The options every picture of a gallery is drawn with, and this program's
// version: a gallery made by another is made again whole.
std::string stamp() {
    return std::string("murvex ") + program.version + " gallery 1: --export --mode text\n";
}
constexpr const char* stampname = ".murvex-gallery";

struct Job {
    std::string pack;   // the pack's folder in OUTDIR
    bool fresh = false;  // nothing kept from an earlier run
    std::string dosname, file;
};

// One picture, in a worker: its files made unless the copy of its source
// from the last run holds its bytes still.
std::string convert(const Job& j) {
    const auto fail = [](const std::string& why) { return "!" + why; };
    std::string bytes;
    if (!readwhole(j.dosname.c_str(), bytes)) return fail(con::filefault());
    std::optional<Sauce> sauce;
    if (!readsauce(j.dosname.c_str(), sauce)) return fail(con::filefault());
    LoadedPicture pic;
    if (!loadpicture(j.dosname.c_str(), Viewer::text, pic)) return fail(con::filefault());
    GalleryPicture p;
    p.rows = pic.rows;
    if (sauce) {
        p.title = credittext(sauce->title);
        p.author = credittext(sauce->author);
        p.group = credittext(sauce->group);
        p.date = saucedate(*sauce);
    }
    const std::string copy = j.pack + "/" + filepath(j.file);
    if (j.fresh || !con::outfileholds(copy, bytes)) {
        // The copy goes first and comes back last: standing there, it says
        // the pictures beside it were made from these bytes.
        con::removeoutfile(copy);
        std::string png, thumb;
        if (std::string why = con::textpng(png, pic.block.data(), pic.rows, 1); !why.empty())
            return fail(why);
        if (std::string why = con::textthumbnail(thumb, pic.block.data(), pic.rows); !why.empty())
            return fail(why);
        for (const auto& [rel, data] : {std::pair{j.pack + "/" + fullpath(j.file), &png},
                                        std::pair{j.pack + "/" + thumbpath(j.file), &thumb},
                                        std::pair{copy, &bytes}})
            if (std::string why = con::putoutfile(rel, *data); !why.empty())
                return fail(con::printablename(rel) + ": " + why);
    }
    return encode(p);
}

// The pack's name as the command line gave it, without the folders above.
std::string packname(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

// The pack's matching files by DOS name, in the listing's order.
std::vector<con::ffblk> listpack(const std::string& mask) {
    std::vector<con::ffblk> files;
    con::ffblk blk;
    for (int r = con::dirfirst(mask.c_str(), &blk, con::attr_normal); r == 0; r = con::dirnext(&blk))
        files.push_back(blk);
    return files;
}

}  // namespace

int gallerycommand(const std::vector<std::string>& args) {
    if (args.empty()) return usage("--gallery needs the folder to write and the packs");
    const std::string& outdir = args[0];
    unsigned jobs = con::cores();
    std::string usermask;
    std::vector<std::string> packs;
    bool optionsdone = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsdone || a.size() < 2 || a[0] != '-') {
            packs.push_back(a);
        } else if (a == "--") {
            optionsdone = true;
        } else if (a == "--jobs" || a.rfind("--jobs=", 0) == 0) {
            const std::string v = a == "--jobs" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(7);
            if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(v) < 1 || std::stoul(v) > maxjobs)
                return usage("--jobs takes a whole number from 1 to " + std::to_string(maxjobs));
            jobs = static_cast<unsigned>(std::stoul(v));
        } else if (a == "--mask" || a.rfind("--mask=", 0) == 0) {
            usermask = a == "--mask" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(7);
            bool typable = !usermask.empty() && usermask.size() <= masklength;
            for (const char c : usermask)
                typable = typable && static_cast<unsigned char>(c) < 0x80 &&
                          maskchar(static_cast<unsigned char>(c));
            if (!typable)
                return usage("--mask takes 1 to " + std::to_string(masklength) +
                             " characters as the mask box does (no '\\')");
        } else {
            return usage("no such option for --gallery: " + con::printablename(a));
        }
    }
    if (packs.empty()) return usage("--gallery needs the packs to read");
    if (std::string why = con::openoutfolder(outdir.c_str()); !why.empty())
        return failed(outdir, why);

    int code = 0;
    NameSet packdirs;
    packdirs.reserve("index.html");
    std::vector<GalleryPack> done;
    for (const std::string& path : packs) {
        if (std::string why = con::enterplace(path.c_str()); !why.empty()) {
            code = failed(path, why);
            continue;
        }
        for (const std::string& l : con::leftout()) code = failed(path, l + " (left out)");
        GalleryPack pack{con::printablename(packname(path)), packdirs.take(packname(path)), 0};
        std::vector<con::ffblk> files = listpack(usermask.empty() ? mask : usermask);
        if (files.empty() && usermask.empty()) files = listpack("*.*");

        const std::string oldstamp = pack.dir + "/" + stampname;
        const bool fresh = !con::outfileholds(oldstamp, stamp());
        NameSet names;
        std::vector<Job> work;
        for (const con::ffblk& f : files)
            work.push_back({pack.dir, fresh, f.ff_name, names.take(f.ff_name)});
        con::spreadstart(jobs, work.size());
        for (long i; (i = con::spreadnext()) >= 0;) con::spreadput(convert(work[static_cast<std::size_t>(i)]));
        const auto results = con::spreadresults();

        std::vector<GalleryPicture> shown;
        for (std::size_t i = 0; i < work.size(); ++i) {
            const std::string where = path + ": " + work[i].dosname;
            GalleryPicture p;
            p.dosname = con::cp437text(work[i].dosname);
            p.file = work[i].file;
            p.size = files[i].ff_fsize;
            if (!results[i]) {
                code = failed(where, "the conversion ended without an answer");
            } else if (!results[i]->empty() && (*results[i])[0] == '!') {
                code = failed(where, results[i]->substr(1));
            } else if (!decode(*results[i], p)) {
                code = failed(where, "the conversion answered nonsense");
            } else {
                shown.push_back(p);
            }
        }
        pack.pictures = shown.size();
        for (const auto& [rel, page] : {std::pair{pack.dir + "/index.html", packpage(pack, shown)},
                                        std::pair{oldstamp, stamp()}})
            if (std::string why = con::putoutfile(rel, page); !why.empty())
                code = failed(outdir + "/" + rel, why);
        done.push_back(pack);
    }
    if (std::string why = con::putoutfile("index.html", indexpage(done)); !why.empty())
        code = failed(outdir + "/index.html", why);
    return code;
}

}  // namespace murvex
