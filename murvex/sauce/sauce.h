// SAUCE, the record published ANSI art carries after its picture: 128 bytes
// at the very end of the file, starting "SAUCE00", optionally preceded by a
// comment block ("COMNT" and lines of 64 bytes), both after a Ctrl-Z that
// ends the picture for every viewer. It names the title, author, group and
// date, and tells how the picture was meant to be seen: its width in
// columns, iCE colours, letter spacing, font. Read from the file's last
// bytes and never trusted: a field that is malformed is reported and not
// used. murvex's converter, --info and the viewers read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murvex {

// NULs that may pad the file between the Ctrl-Z and the comments or the
// record, as far as they are looked through for that Ctrl-Z.
inline constexpr std::size_t saucepadmax = 4096;

// The most a record and its comments take at the end of a file: the record,
// the comment block's "COMNT" and 255 lines of 64 bytes, the padding and the
// Ctrl-Z before them, whose place tells where the picture ends.
inline constexpr std::size_t saucetailmax = 128 + 5 + 255 * 64 + saucepadmax + 1;

// The fields a fault leaves unused, one bit each in Sauce::unused.
enum SauceField : unsigned {
    sauce_all = 1u << 0,  // a version other than 00: nothing in it is used
    sauce_date = 1u << 1,
    sauce_filesize = 1u << 2,
    sauce_type = 1u << 3,  // a data or file type the format does not define
    sauce_columns = 1u << 4,
    sauce_flags = 1u << 5,  // all of them: iCE, spacing and aspect
    sauce_spacing = 1u << 6,
    sauce_aspect = 1u << 7,
    sauce_font = 1u << 8,
    sauce_comments = 1u << 9,
};

struct Sauce {
    // Text as stored (code page 437 bytes), trailing spaces and NULs trimmed.
    std::string title, author, group;
    std::string version;  // the two bytes after "SAUCE": "00"
    // "CCYYMMDD": a sound date with the spaces that stand for zeros made
    // zeros ("199905 8" is 19990508), any other as stored.
    std::string date;
    std::string tinfos;  // the font name up to its NUL, for the types that have one
    uint8_t datatype = 0, filetype = 0, flags = 0;
    uint16_t tinfo[4] = {0, 0, 0, 0};
    uint32_t filesize = 0;              // as the record states it
    uint8_t commentlines = 0;           // as the record states it
    std::vector<std::string> comments;  // each line, trimmed as the fields are
    // What is malformed, in words, one entry a fault ("the date is not
    // digits"); a faulty field is reported and never used.
    std::vector<std::string> faults;
    unsigned unused = 0;  // SauceField bits: the fields those faults leave unused
};

// The record at the end of `tail`, the file's last bytes (the whole file
// when it is shorter than saucetailmax); `filesize` is the whole file's
// size. Nothing when the file has no record.
std::optional<Sauce> parsesauce(std::string_view tail, uint64_t filesize);

// What a record's fields mean for its data and file type; the format gives
// most of them a meaning only for text pictures.
struct SauceMeaning {
    bool columns = false;  // a width in columns: TInfo1, or BinaryText's file type
    bool lines = false;    // TInfo2 is the height in lines
    bool flags = false;    // TFlags are the text flags: iCE, spacing, aspect
    bool font = false;     // TInfoS names a font
};
SauceMeaning saucemeaning(uint8_t datatype, uint8_t filetype);

// The width the record states, in columns, where the type has one.
std::optional<int> saucecolumns(const Sauce& s);

// The data and file type in words, "Character / ANSi", with the number for
// a type the format does not define.
std::string saucetype(const Sauce& s);

// The date as people read it, "1999-05-08"; one that is not sound as it was
// stored, each byte shown as --info shows text (con::cp437text).
std::string saucedate(const Sauce& s);

// What a converter takes from a record, each only where the record gives it
// soundly for a character or ANSI picture.
struct SauceLook {
    std::optional<int> columns;  // 1..255
    std::optional<bool> ice;     // the iCE-colour flag
    std::optional<int> spacing;  // 8 or 9 dots
    std::optional<bool> aspect;  // stretched to a CRT's 4:3 (true) or square pixels
    std::string font;            // the font's name as given ("IBM VGA50"), or empty
};
SauceLook saucelook(const Sauce& s);

}  // namespace murvex
