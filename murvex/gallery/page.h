// The gallery's pages: a pack's page, a grid of thumbnails each linking to
// the piece's own page; a piece's page, the picture whole with every field
// of its SAUCE record and links to its file, its pack and the pieces beside
// it; and the front page listing every pack the folder holds, each with its
// cover. Static HTML5, no script; the grids reflow to the width of the
// screen, one column on a phone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "murvex/gallery/pagehtml.h"

namespace murvex {

// What a pack's file is shown as: drawn as the converter draws it, an image
// shown as itself, or a file listed for download alone.
enum class PieceKind : uint8_t { drawn, image, other };

// A page beside the front page that a piece is listed on: the way in's
// heading ("Artist"), the name as the piece writes it, the page's file.
struct PieceWay {
    std::string heading, name, page;
};

// One file of a pack as its pages show it. Text is UTF-8 as read (the pages
// escape it); `file` is the safe name its files have, `ext` the extension
// its copy in files/ is published under.
struct GalleryPicture {
    std::string dosname;  // its DOS name, printable
    std::string name;     // its own name in the pack
    std::string file, ext;
    PieceKind kind = PieceKind::drawn;
    uint32_t size = 0;                       // bytes
    uint32_t rows = 0, columns = 0;          // drawn: text rows reached, cells a row
    std::string format, font;                // drawn: read as, drawn in
    std::string title, author, group, date;  // from SAUCE; empty when none
    std::string day;  // the record's date as CCYYMMDD where sound, else empty
    // Every field of the record as --info tells it, label and value.
    std::vector<std::pair<std::string, std::string>> sauce;
    // drawn: its characters as lines of UTF-8 (piecetext), "" for a file
    // that is no text picture.
    std::string text;
    // The pages by artist, group and year that list it.
    std::vector<PieceWay> ways;
    bool fromdiz = false;  // credited by its pack's FILE_ID.DIZ, having no record
    // A tall piece's bands, in order, inside its pack's folder; none where
    // it is shown whole.
    std::vector<std::string> bands;
    std::string entrydate;  // as its archive's entry dates it, "YYYY-MM-DD HH:MM", or ""
    // The same bytes in other packs: each pack's title and the piece's page
    // from the folder's top.
    std::vector<std::pair<std::string, std::string>> alsoin;
};

// A pack as the pages show it; on the front page, as the record keeps it.
struct GalleryPack {
    std::string name;        // as the command line gave it, printable
    std::string dir;         // its safe folder name
    std::string archive;     // its archive's copy in its folder, "" for none
    std::string cover;       // the image standing for it, inside its folder, "" for none
    std::string group, day;  // from one record: the cover's, else the latest
    std::size_t pictures = 0;
    // The fields below are given where known, left empty by a brace list
    // that ends before them.
    std::string source{};      // the digest of its real path, which claims its folder
    std::string nodownload{};  // why an archive has no copy to download, or ""
    Site site{};               // what its pages say of the whole site
    // An archive's provenance: its bytes' SHA-256, its format, its entries'
    // methods and the first and last of their dates; "" where not known.
    std::string sha256{}, format{}, methods{}, firstdate{}, lastdate{};
};

// Where a piece's files go inside its pack's folder.
std::string fullpath(const std::string& file);                          // "full/NAME.png"
std::string thumbpath(const std::string& file);                         // "thumbs/NAME.png"
std::string filepath(const std::string& file, const std::string& ext);  // "files/NAME.EXT"
std::string piecepath(const std::string& file);                         // "piece/NAME.html"

// The image a piece is shown by on its pack's page, or "" for none.
std::string shownpath(const GalleryPicture& p);

std::string packpage(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures);
// The page of pictures[at].
std::string piecepage(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures,
                      std::size_t at);
// Every pack, in the order given, under the search box `search` and above
// the lists of the ways in `ways` (HTML made by searchbox and waylists).
std::string indexpage(const std::vector<GalleryPack>& packs, const Site& site,
                      const std::string& search = "", const std::string& ways = "");

// The ways in of `ways` as rows of a list, one for each heading, each name a
// link to its page `up` folders above: "<dt>Artist</dt><dd>..., ...</dd>".
std::string wayrows(const std::vector<PieceWay>& ways, const std::string& up);

// The pack's name without its archive's ending ("vrk-0197.zip" is "vrk-0197").
std::string packtitle(const std::string& name);

}  // namespace murvex
