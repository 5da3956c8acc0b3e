#include "murvex/formats/readfile.h"

#include <algorithm>
#include <iterator>

#include "console/console.h"

namespace murvex {

namespace {

// What one pass keeps of the file's blocks: the first bytes and the last
// ones always, the whole while it stays within the limit.
struct Pass {
    std::string head, tail;
    PictureFile& out;
    uint64_t keepmost;

    void take(const char* data, std::size_t n) {
        auto append = [&](std::string& to, std::size_t count, std::size_t from) {
            if (data)
                to.append(data + from, count);
            else
                to.append(count, '\0');  // a hole in a sparse file
        };
        if (head.size() < detecthead) append(head, std::min(n, detecthead - head.size()), 0);
        const std::size_t keep = std::min(n, saucetailmax);
        append(tail, keep, n - keep);
        // The tail grows to twice its size before the older half goes, so
        // that each byte is moved a few times at most.
        if (tail.size() >= 2 * saucetailmax) tail.erase(0, tail.size() - saucetailmax);
        out.size += n;
        if (out.whole && out.size <= keepmost) {
            append(out.bytes, n, 0);
        } else {
            out.whole = false;
            std::string().swap(out.bytes);
        }
    }
};

}  // namespace

void readpicture(con::File* f, const char* name, PictureFile& out, uint64_t keepmost) {
    out = PictureFile{};
    Pass p{{}, {}, out, keepmost};
    for (con::Block b = con::readblock(f); b.size > 0; b = con::readblock(f))
        p.take(reinterpret_cast<const char*>(b.data), b.size);
    if (p.tail.size() > saucetailmax) p.tail.erase(0, p.tail.size() - saucetailmax);
    out.record = parsesauce(p.tail, out.size);
    out.what = detect(p.head, out.record, name);
}

bool readpicture(const char* path, PictureFile& out, uint64_t keepmost) {
    out = PictureFile{};
    con::File* f = con::fopen(path, "rb");
    if (!f) return false;
    readpicture(f, path, out, keepmost);
    const bool ok = con::ferror(f) == 0;
    con::fclose(f);
    return ok;
}

std::string_view PictureFile::data() const { return picturebytes(bytes, record); }

std::string_view picturebytes(std::string_view file, const std::optional<Sauce>& record) {
    if (!record) return file;
    std::size_t end = file.size() - std::min<std::size_t>(file.size(), 128);
    if (!record->comments.empty()) end -= std::min(end, 5 + 64 * record->comments.size());
    // The Ctrl-Z that ends the picture, and the NULs that may pad after it.
    std::size_t z = end;
    while (z > 0 && end - z < saucepadmax && file[z - 1] == '\0') --z;
    if (z > 0 && file[z - 1] == 0x1A) end = z - 1;
    return file.substr(0, end);
}

RecordHints recordhints(const std::optional<Sauce>& record) {
    RecordHints h;
    if (!record || !soundtype(*record)) return h;
    const SauceLook look = saucelook(*record);
    if (look.columns && *look.columns >= 1 && uint32_t(*look.columns) <= picturecolumnsmax)
        h.columns = static_cast<uint32_t>(*look.columns);
    h.ice = look.ice;
    return h;
}

namespace {

using Reader = std::string (*)(std::string_view, const RecordHints&, Picture&);

// Each format's reader, in the order of Format; ANSI has none here, the
// interpreter draws it.
constexpr Reader format_readers[] = {nullptr, readbin,    readxbin,    readadf,
                                     readidf, readtundra, readpcboard, readavatar};
static_assert(std::size(format_readers) == static_cast<std::size_t>(Format::avatar) + 1);

}  // namespace

std::string readformat(Format format, std::string_view data, const RecordHints& h, Picture& p) {
    const auto i = static_cast<std::size_t>(format);
    if (i < std::size(format_readers) && format_readers[i]) return format_readers[i](data, h, p);
    return "read by the ANSI interpreter";
}

std::string readcells(const PictureFile& file, Picture& p, std::optional<uint32_t> columns) {
    RecordHints h = recordhints(file.record);
    if (columns) h.columns = columns;
    p = Picture{};
    return readformat(file.what.format, file.data(), h, p);
}

std::string nottextpicture(const std::string& what) { return what + ", not a text picture"; }

std::string unreadableas(Format format, const std::string& why) {
    return std::string("not readable as ") + formatname(format) + ": " + why;
}

}  // namespace murvex
