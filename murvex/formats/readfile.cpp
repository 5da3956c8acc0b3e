#include "murvex/formats/readfile.h"

#include <algorithm>
#include <iterator>

#include "console/console.h"

namespace murvex {

bool readwhole(const char* path, std::string& bytes) {
    con::File* f = con::fopen(path, "rb");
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

bool readpicturefile(const char* path, PictureFile& out, std::string& why,
                     std::optional<uint32_t> columns) {
    why.clear();
    std::string bytes;
    if (!readwhole(path, bytes)) return false;
    const std::string_view tail =
        std::string_view(bytes).substr(bytes.size() - std::min(bytes.size(), saucetailmax));
    out.record = parsesauce(tail, bytes.size());
    out.what = detect(std::string_view(bytes).substr(0, detecthead), out.record, path);
    const std::string_view data = picturebytes(bytes, out.record);
    out.cr = data.find('\r') != std::string_view::npos;
    out.lf = data.find('\n') != std::string_view::npos;
    out.xbin = out.what.format == Format::xbin ? readxbinheader(data) : std::nullopt;
    if (!out.what.other.empty() || out.what.format == Format::ansi) return true;
    RecordHints h = recordhints(out.record);
    if (columns) h.columns = columns;
    out.picture = Picture{};
    why = readformat(out.what.format, data, h, out.picture);
    return true;
}

}  // namespace murvex
