// The gallery's pages: a pack's page, a grid of thumbnails each linking to
// the picture at full size and to its file as a download, with its DOS
// name, size and the credits its SAUCE record gives; and the page listing
// the packs. Static HTML5, no script; the grid reflows to the width of the
// screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace murvex {

// One picture of a pack as its page shows it. Text is UTF-8 as read (the
// page escapes it); `file` is the safe name its files have, `ext` the
// extension its copy in files/ is published under.
struct GalleryPicture {
    std::string dosname, file, ext;
    uint32_t size = 0;                       // bytes
    uint32_t rows = 0;                       // text rows the picture reaches
    std::string title, author, group, date;  // from SAUCE; empty when none
};

struct GalleryPack {
    std::string name;  // as the command line gave it, printable
    std::string dir;   // its safe folder name
    std::size_t pictures = 0;
};

// Where a picture's files go inside its pack's folder.
std::string fullpath(const std::string& file);                          // "full/NAME.png"
std::string thumbpath(const std::string& file);                         // "thumbs/NAME.png"
std::string filepath(const std::string& file, const std::string& ext);  // "files/NAME.EXT"

std::string packpage(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures);
std::string indexpage(const std::vector<GalleryPack>& packs);

}  // namespace murvex
