// The record's fields read from its 128 bytes and checked one by one: each
// fault is put in words, with the stored bytes quoted as text a terminal
// shows, and marks what it leaves unused.
#include "murvex/sauce/sauce.h"

#include <algorithm>

#include "console/console.h"
#include "murvex/sauce/saucetypes.h"

namespace murvex {

namespace {

constexpr std::size_t recordsize = 128;
constexpr std::size_t commentline = 64;
constexpr char ctrlz = 0x1A;

// The record's layout: each field's offset and length.
struct Span {
    std::size_t at, size;
};
constexpr Span id{0, 5}, version{5, 2}, title{7, 35}, author{42, 20}, group{62, 20}, date{82, 8},
    tinfos{106, 22};
constexpr std::size_t filesizeat = 90, datatypeat = 94, filetypeat = 95, tinfoat = 96,
                      commentsat = 104, flagsat = 105;

// Text as stored, without the spaces and NULs that pad it.
std::string trimmed(std::string_view s) {
    const std::size_t end = s.find_last_not_of(std::string_view(" \0", 2));
    return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

std::string field(std::string_view rec, Span f) { return trimmed(rec.substr(f.at, f.size)); }

// The font's name ends at its first NUL: what follows is no part of it.
std::string zfield(std::string_view rec, Span f) {
    const std::string_view s = rec.substr(f.at, f.size);
    return trimmed(s.substr(0, s.find('\0')));
}

uint16_t u16(std::string_view rec, std::size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(rec[at]) | static_cast<uint8_t>(rec[at + 1])
                                                                     << 8);
}

uint32_t u32(std::string_view rec, std::size_t at) {
    return uint32_t{u16(rec, at)} | uint32_t{u16(rec, at + 2)} << 16;
}

std::string quoted(std::string_view stored) { return "\"" + con::cp437text(stored) + "\""; }

void fault(Sauce& s, unsigned unused, std::string words) {
    s.faults.push_back(std::move(words));
    s.unused |= unused;
}

bool leapyear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Digits, a space standing for a leading zero as a number printed to its
// width has it ("199905 8"); at least the last is a digit.
bool number(std::string_view d, int& n) {
    std::size_t i = 0;
    while (i + 1 < d.size() && d[i] == ' ') ++i;
    n = 0;
    for (; i < d.size(); ++i) {
        if (d[i] < '0' || d[i] > '9') return false;
        n = n * 10 + (d[i] - '0');
    }
    return true;
}

// A blank date was never given, which is no fault; any other must be a day
// of the calendar written CCYYMMDD, and is kept with its spaces as zeros.
void checkdate(Sauce& s) {
    std::string& d = s.date;
    if (d.empty()) return;
    int year = 0, month = 0, day = 0;
    if (d.size() != 8 || !number(std::string_view(d).substr(0, 4), year) ||
        !number(std::string_view(d).substr(4, 2), month) ||
        !number(std::string_view(d).substr(6, 2), day))
        return fault(s, sauce_date, "the date " + quoted(d) + " is not eight digits, CCYYMMDD");
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool real = year > 0 && month >= 1 && month <= 12 && day >= 1 &&
                      day <= days[month - 1] + (month == 2 && leapyear(year) ? 1 : 0);
    if (!real) return fault(s, sauce_date, "the date " + quoted(d) + " is no day of the calendar");
    std::replace(d.begin(), d.end(), ' ', '0');
}

// The comment block before the record: "COMNT" and the lines the record
// counts. `before` is how much of the file lies before the record, `seen`
// how much of that the tail holds.
void readcomments(Sauce& s, std::string_view tail, uint64_t before) {
    const std::size_t n = s.commentlines;
    if (n == 0) return;
    const uint64_t block = 5 + n * commentline;
    const std::string count = std::to_string(n) + (n == 1 ? " comment line" : " comment lines");
    if (block > before)
        return fault(s, sauce_comments,
                     "the record counts " + count + ", a block that would start " +
                         std::to_string(block - before) + " bytes before the file's start");
    const std::size_t seen = tail.size() - recordsize;
    if (block > seen)  // a tail shorter than saucetailmax, from another reader
        return fault(s, sauce_comments, "the " + count + " lie beyond the bytes read");
    const std::string_view b = tail.substr(seen - block, block);
    if (b.substr(0, 5) != "COMNT")
        return fault(s, sauce_comments,
                     "the record counts " + count + ", but no \"COMNT\" block stands before it");
    for (std::size_t i = 0; i < n; ++i)
        s.comments.push_back(trimmed(b.substr(5 + i * commentline, commentline)));
}

// Where the picture ends, found looking back from `stop` (where the comment
// block or the record starts in the tail): over the NULs that pad up to
// there, then the Ctrl-Z, and any more Ctrl-Zs straight before it; the first
// of them ends the picture for a viewer. NULs before that Ctrl-Z are the
// picture's own cells.
enum class Padding { ctrlz, none, unseen };

Padding pictureend(std::string_view tail, std::size_t stop, bool wholefile, std::size_t& end) {
    std::size_t i = stop;
    while (i > 0 && tail[i - 1] == '\0') --i;
    if (i == 0) return wholefile ? Padding::none : Padding::unseen;
    if (tail[i - 1] != ctrlz) return Padding::none;
    while (i > 0 && tail[i - 1] == ctrlz) --i;
    // A Ctrl-Z before the bytes read would end the picture sooner.
    if (i == 0 && !wholefile) return Padding::unseen;
    end = i;
    return Padding::ctrlz;
}

// The picture's size as the record should state it: the bytes before the
// Ctrl-Z that ends it, before the padding, the comments and the record. A
// comment count that is not sound is no guide: the Ctrl-Z is looked for
// where its block would start, then right before the record.
void checkfilesize(Sauce& s, std::string_view tail, uint64_t whole) {
    const std::size_t seen = tail.size() - recordsize;
    const uint64_t block = s.commentlines == 0 ? 0 : 5 + uint64_t{s.commentlines} * commentline;
    std::vector<std::size_t> stops;
    if (block <= seen) stops.push_back(seen - static_cast<std::size_t>(block));
    if (block != 0 && (s.unused & sauce_comments)) stops.push_back(seen);
    const bool wholefile = tail.size() >= whole;
    std::size_t end = 0;
    Padding found = Padding::none;
    for (std::size_t stop : stops)
        if ((found = pictureend(tail, stop, wholefile, end)) != Padding::none) break;
    if (found == Padding::unseen)
        return fault(s, sauce_filesize,
                     "NULs or Ctrl-Zs fill the " + std::to_string(seen) +
                         " bytes read before the record: where the picture ends is not seen");
    const uint64_t before = whole - tail.size();  // bytes of the file before the tail
    uint64_t picture = before + end;
    if (found == Padding::none) {
        fault(s, 0, "no Ctrl-Z before the record: a viewer shows the record as text");
        picture = before + stops.back();
    }
    if (s.filesize != picture)
        fault(s, sauce_filesize,
              "the file size is given as " + std::to_string(s.filesize) + " bytes, but " +
                  std::to_string(picture) + " come before the record");
}

bool texttype(uint8_t datatype, uint8_t filetype) { return datatype == 1 && filetype <= 2; }

void checktype(Sauce& s) {
    if (!saucedatatype(s.datatype))
        return fault(s, sauce_type,
                     "the data type " + std::to_string(s.datatype) + " is not defined");
    if (s.filetype >= saucefiletypes(s.datatype))
        fault(s, sauce_type,
              "the file type " + std::to_string(s.filetype) + " is not defined for " +
                  saucedatatype(s.datatype));
}

void checkmeaning(Sauce& s) {
    const SauceMeaning m = saucemeaning(s.datatype, s.filetype);
    if (const std::optional<int> cols = saucecolumns(s)) {
        // A record's width is a 16-bit word: any but 0 is read.
        if (*cols == 0) fault(s, sauce_columns, "the width is 0 columns");
    }
    if (!m.flags) {
        if (s.flags != 0)
            fault(s, sauce_flags,
                  "flags " + std::to_string(s.flags) + " are given, but " + saucetype(s) +
                      " has none");
    } else if (s.flags & 0xE0) {
        fault(s, sauce_flags, "flag bits 5-7 are set, which mean nothing");
    } else {
        if ((s.flags >> 1 & 3) == 3)
            fault(s, sauce_spacing, "the letter spacing is 11, which means nothing");
        if ((s.flags >> 3 & 3) == 3)
            fault(s, sauce_aspect, "the aspect ratio is 11, which means nothing");
    }
    if (!m.font && !s.tinfos.empty())
        fault(s, sauce_font,
              "a font is named, " + quoted(s.tinfos) + ", but " + saucetype(s) + " has none");
}

}  // namespace

SauceMeaning saucemeaning(uint8_t datatype, uint8_t filetype) {
    SauceMeaning m;
    const bool text = texttype(datatype, filetype);
    // PCBoard, Avatar and TundraDraw pictures state their size too.
    const bool sized = text || (datatype == 1 && (filetype == 4 || filetype == 5 || filetype == 8));
    m.columns = sized || datatype == 5 || datatype == 6;
    m.lines = sized || datatype == 6;
    m.flags = m.font = text || datatype == 5;
    return m;
}

std::optional<int> saucecolumns(const Sauce& s) {
    if (!saucemeaning(s.datatype, s.filetype).columns) return std::nullopt;
    return s.datatype == 5 ? 2 * s.filetype : s.tinfo[0];
}

std::optional<Sauce> parsesauce(std::string_view tail, uint64_t filesize) {
    if (tail.size() < recordsize) return std::nullopt;
    const std::string_view rec = tail.substr(tail.size() - recordsize);
    if (rec.substr(id.at, id.size) != "SAUCE") return std::nullopt;
    const uint64_t whole = std::max<uint64_t>(filesize, tail.size());

    Sauce s;
    s.version = std::string(rec.substr(version.at, version.size));
    s.title = field(rec, title);
    s.author = field(rec, author);
    s.group = field(rec, group);
    s.date = field(rec, date);
    s.tinfos = zfield(rec, tinfos);
    s.filesize = u32(rec, filesizeat);
    s.datatype = static_cast<uint8_t>(rec[datatypeat]);
    s.filetype = static_cast<uint8_t>(rec[filetypeat]);
    for (std::size_t i = 0; i < 4; ++i) s.tinfo[i] = u16(rec, tinfoat + 2 * i);
    s.commentlines = static_cast<uint8_t>(rec[commentsat]);
    s.flags = static_cast<uint8_t>(rec[flagsat]);

    // Another version may lay its fields out otherwise: shown as they
    // stand, none of them used.
    if (s.version != "00")
        fault(s, sauce_all,
              "the version is " + quoted(s.version) + ", not \"00\": nothing in it is used");
    readcomments(s, tail, whole - recordsize);
    checkfilesize(s, tail, whole);
    checkdate(s);
    checktype(s);
    if (!(s.unused & sauce_type)) checkmeaning(s);
    return s;
}

SauceLook saucelook(const Sauce& s) {
    SauceLook look;
    if (s.unused & (sauce_all | sauce_type)) return look;
    const bool text = texttype(s.datatype, s.filetype), binary = s.datatype == 5;
    if ((s.datatype == 1 || binary) && !(s.unused & sauce_columns))
        if (const std::optional<int> cols = saucecolumns(s)) look.columns = *cols;
    if (!(text || binary)) return look;
    if (!(s.unused & sauce_flags)) {
        look.ice = (s.flags & 1) != 0;
        const int spacing = s.flags >> 1 & 3;
        if (!(s.unused & sauce_spacing) && spacing != 0) look.spacing = spacing == 1 ? 8 : 9;
        const int aspect = s.flags >> 3 & 3;
        if (!(s.unused & sauce_aspect) && aspect != 0) look.aspect = aspect == 1;
    }
    if (!(s.unused & sauce_font)) look.font = s.tinfos;
    return look;
}

std::string saucedate(const Sauce& s) {
    if (s.date.empty() || (s.unused & sauce_date)) return con::cp437text(s.date);
    return s.date.substr(0, 4) + "-" + s.date.substr(4, 2) + "-" + s.date.substr(6, 2);
}

}  // namespace murvex
