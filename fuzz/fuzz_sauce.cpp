// The SAUCE record over any bytes, read from a file through the console as
// --info reads it, and as the tail of a longer file: whatever the bytes,
// what the record gives a converter is in range, the comments are as many
// as counted or reported, and its text shown holds no control byte.
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "fuzz/picturefile.h"
#include "murvex/formats/picture.h"
#include "murvex/formats/readfile.h"
#include "murvex/sauce/sauce.h"

namespace {

void nocontrols(std::string_view text) {
    for (const char c : text) require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

void shown(std::string_view stored) { nocontrols(con::cp437text(stored)); }

void check(const murvex::Sauce& s) {
    require(s.title.size() <= 35 && s.author.size() <= 20 && s.group.size() <= 20);
    require(s.date.size() <= 8 && s.tinfos.size() <= 22 && s.version.size() == 2);
    require(s.unused == 0 || !s.faults.empty());
    require((s.unused & murvex::sauce_comments) ? s.comments.empty()
                                                : s.comments.size() == s.commentlines);
    for (std::string_view t : {s.title, s.author, s.group, s.date, s.tinfos, s.version}) shown(t);
    for (const std::string& c : s.comments) shown(c);
    for (const std::string& f : s.faults) nocontrols(f);
    nocontrols(murvex::saucetype(s));

    const murvex::SauceLook look = murvex::saucelook(s);
    require(!look.columns || (*look.columns >= 1 && *look.columns <= murvex::picturecolumnsmax));
    require(!look.spacing || *look.spacing == 8 || *look.spacing == 9);
    require(look.font.size() <= 22);
    require(!(s.unused & murvex::sauce_all) ||
            (!look.columns && !look.ice && !look.spacing && look.font.empty()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static PictureFile file;
    const char* path = file.write(data, size);
    murvex::PictureFile read;
    require(murvex::readpicture(path, read));
    if (read.record) check(*read.record);

    // The same bytes as the last ones of a file 1000 bytes longer.
    const std::string_view tail(reinterpret_cast<const char*>(data), size);
    if (const std::optional<murvex::Sauce> t = murvex::parsesauce(tail, size + 1000)) check(*t);
    return 0;
}
