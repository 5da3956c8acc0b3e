#include "murvex/gallery/picturework.h"

#include <optional>

#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/picture.h"
#include "murvex/gallery/filetype.h"
#include "murvex/sauce/sauce.h"

namespace murvex {

namespace {

// An answer's fields, each as its length, a colon and its bytes; a failure
// is "!" and why.
void field(std::string& out, const std::string& s) { out += std::to_string(s.size()) + ":" + s; }

bool unfield(const std::string& in, std::size_t& at, std::string& s) {
    const std::size_t colon = in.find(':', at);
    if (colon == std::string::npos || colon == at || colon - at > 9 ||
        in.substr(at, colon - at).find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::size_t n = std::stoul(in.substr(at, colon - at));
    if (n > in.size() - colon - 1) return false;
    s = in.substr(colon + 1, n);
    at = colon + 1 + n;
    return true;
}

std::string credittext(const std::string& stored) { return con::cp437text(stored); }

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

// The digest the record gives `rel`, or "" for none.
std::string recorded(const Record& r, const std::string& rel) {
    const auto it = r.files.find(rel);
    return it == r.files.end() ? std::string() : it->second;
}

bool hexdigest(const std::string& d) {
    return d.size() == 64 && d.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string putown(const std::string& rel, const std::string& bytes) {
    if (con::outfiledigest(rel).empty()) con::removeoutfile(rel);
    return con::putoutfile(rel, bytes);
}

std::string makepicture(const PictureJob& j) {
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
    const std::string ext = publishedext(j.ext, std::string_view(bytes).substr(0, headlength));
    const std::string full = j.pack + "/" + fullpath(j.file),
                      thumb = j.pack + "/" + thumbpath(j.file),
                      copy = j.pack + "/" + filepath(j.file, ext);
    const std::string* names[3] = {&full, &thumb, &copy};
    std::string digests[3] = {recorded(*j.record, full), recorded(*j.record, thumb),
                              con::sha256(bytes)};
    // Kept only when the copy was made of these very bytes and all three
    // still hold what was written.
    bool kept = recorded(*j.record, copy) == digests[2];
    for (int i = 0; i < 3 && kept; ++i)
        kept = !digests[i].empty() && con::outfiledigest(*names[i]) == digests[i];
    if (!kept) {
        std::string png, small;
        if (std::string why = con::textpng(png, pic.block.data(), pic.rows, 1); !why.empty())
            return fail(why);
        if (std::string why = con::textthumbnail(small, pic.block.data(), pic.rows); !why.empty())
            return fail(why);
        const std::string* made[3] = {&png, &small, &bytes};
        for (int i = 0; i < 3; ++i) {
            if (std::string why = putown(*names[i], *made[i]); !why.empty())
                return fail(con::printablename(*names[i]) + ": " + why);
            digests[i] = con::sha256(*made[i]);
        }
    }
    std::string out;
    for (const std::string* s : {&p.title, &p.author, &p.group, &p.date}) field(out, *s);
    field(out, std::to_string(p.rows));
    field(out, ext);
    for (const std::string& d : digests) field(out, d);
    return out;
}

std::string readanswer(const std::string& answer, const PictureJob& j, PictureDone& done) {
    if (!answer.empty() && answer[0] == '!') return answer.substr(1);
    GalleryPicture& p = done.picture;
    std::size_t at = 0;
    std::string rows;
    for (std::string* s : {&p.title, &p.author, &p.group, &p.date, &rows, &p.ext, &done.full,
                           &done.thumb, &done.copy})
        if (!unfield(answer, at, *s)) return "the conversion answered nonsense";
    bool sound = at == answer.size() && !rows.empty() && rows.size() <= 5 &&
                 rows.find_first_not_of("0123456789") == std::string::npos;
    for (const std::string* d : {&done.full, &done.thumb, &done.copy})
        sound = sound && hexdigest(*d);
    bool possible = false;
    for (const std::string& e : possibleexts(j.ext)) possible = possible || e == p.ext;
    if (!sound || !possible) return "the conversion answered nonsense";
    p.rows = static_cast<uint32_t>(std::stoul(rows));
    p.file = j.file;
    p.dosname = con::cp437text(j.dosname);
    return {};
}

}  // namespace murvex
