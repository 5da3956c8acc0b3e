// The gallery's record of what it made in its folder, kept there as
// ".murvex-gallery": the folders, and each file with the SHA-256 of the bytes
// written. A folder holding a record is one the gallery made; it replaces
// and removes only the names recorded, and a file kept from an earlier run
// is trusted only while its bytes still have the recorded digest. A name is
// recorded before its file is first written, with no digest until the write
// is done, so a run cut short leaves nothing there that is not recorded.
// It keeps too what the front page says of each pack, whichever run made
// it: the one file the gallery trusts says what the folder holds.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace murvex {

inline constexpr const char* recordname = ".murvex-gallery";
// The most a record may hold: read whole and parsed into maps, it bounds the
// time and memory a run spends before the first file (a record this large
// lists some 500,000 files). The gallery writes none larger, and reads none.
inline constexpr std::size_t recordmost = 48u << 20;

// The most bytes a pack's or piece's text may hold: more than any name a
// command line gives or a field a SAUCE record holds. A piece's name may be
// longer (a file deep in folders): it is then not recorded.
inline constexpr std::size_t recordtextmost = 4096;

// A piece of a pack as the pages by artist, group and year, the feed and
// the sitemap list it.
struct RecordPiece {
    std::string file;   // its safe name: its page is piece/FILE.html in its pack's folder
    std::string shown;  // the image it is shown by, a recorded file inside its pack's folder
    std::string name;   // its own name in the pack, printable
    std::string title, author, group;
    std::string day;  // CCYYMMDD, or empty
};

// A pack as the front page lists it, by its folder.
struct RecordPack {
    std::string name;  // as the command line gave it, printable
    std::size_t pictures = 0;
    std::string day;      // CCYYMMDD, or empty
    std::string cover;    // a recorded file inside its folder, or empty
    std::string archive;  // its archive's copy, or empty
    std::string group;
    // Which pack the folder is: the SHA-256 of the pack's real path. A
    // folder is never another pack's whose name folds to the same; "" in a
    // record of an older version, the folder then taken by the first pack
    // of its name.
    std::string source;
    std::vector<RecordPiece> pieces{};  // a brace list of the pack's fields may leave them out
};

struct Record {
    // What made the files: this program's version and the options every
    // picture is drawn with. Files made otherwise are made again.
    std::string madeby;
    std::set<std::string> folders;
    // Each file by its path in the folder: the digest of its bytes, or ""
    // while not known.
    std::map<std::string, std::string> files;
    std::map<std::string, RecordPack> packs;  // by folder
};

// The record in `text`, or nothing when it is no record of this form: every
// path made of names as the gallery gives them (letters, digits, '-', '_',
// at most one '.', none first), every digest 64 hex digits, every pack's
// folder one it records, its cover and archive files inside that folder, no
// two packs of one source, each piece after its pack's line with the image
// it is shown by inside its pack's folder.
std::optional<Record> readrecord(std::string_view text);
std::string writerecord(const Record& r);

}  // namespace murvex
