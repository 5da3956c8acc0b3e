#include "murvex/gallery/page.h"

#include "murvex/gallery/names.h"

namespace murvex {

namespace {

// Black as the art's screen, the VGA's light grey for text, its bright cyan
// for links; the grid's columns as wide as a half-size thumbnail at most, as
// many as fit, one on a phone held upright.
constexpr const char* style =
    "body{background:#000;color:#aaa;font-family:monospace;margin:1em}"
    "a{color:#5ff}h1{color:#fff;font-size:1.4em;word-break:break-all}"
    ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,240px),1fr));"
    "gap:1.5em;list-style:none;padding:0;margin:0}"
    ".grid li{overflow-wrap:anywhere}"
    ".grid img{display:block;width:100%;height:auto;image-rendering:pixelated;"
    "background:#000;border:1px solid #555}"
    ".name{color:#fff;font-weight:bold}dl{margin:.3em 0}dt{float:left;clear:left;width:4.5em}"
    "dd{margin-left:4.5em}p{margin:.3em 0}";

std::string head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           title + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n";
}

std::string withcommas(uint64_t n) {
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<std::size_t>(i), ",");
    return s;
}

void credit(std::string& out, const char* label, const std::string& value) {
    if (!value.empty())
        out += "<dt>" + std::string(label) + "</dt><dd>" + htmltext(value) + "</dd>";
}

}  // namespace

std::string fullpath(const std::string& file) { return "full/" + file + ".png"; }
std::string thumbpath(const std::string& file) { return "thumbs/" + file + ".png"; }
std::string filepath(const std::string& file, const std::string& ext) {
    return "files/" + file + "." + ext;
}

std::string packpage(const GalleryPack& pack, const std::vector<GalleryPicture>& pictures) {
    const std::string name = htmltext(pack.name);
    std::string out = head(name);
    out += "<h1>" + name + "</h1>\n<p><a href=\"../index.html\">All packs</a> &middot; " +
           std::to_string(pictures.size()) + (pictures.size() == 1 ? " picture" : " pictures") +
           "</p>\n<ul class=\"grid\">\n";
    for (const GalleryPicture& p : pictures) {
        const std::string dos = htmltext(p.dosname);
        // The thumbnail's size is the first screen's, halved: the page keeps
        // its place before the image comes.
        const uint32_t shown = p.rows < 25 ? p.rows : 25;
        out += "<li><a href=\"" + fullpath(p.file) + "\"><img src=\"" + thumbpath(p.file) +
               "\" width=\"360\" height=\"" + std::to_string(shown * 8) + "\" alt=\"" + dos +
               "\"></a>\n<p class=\"name\">" + dos + "</p><p>" + withcommas(p.size) +
               (p.size == 1 ? " byte" : " bytes") + ", " + std::to_string(p.rows) +
               " rows &middot; <a href=\"" + filepath(p.file, p.ext) + "\" download>file</a></p>";
        std::string credits;
        credit(credits, "Title", p.title);
        credit(credits, "Author", p.author);
        credit(credits, "Group", p.group);
        credit(credits, "Date", p.date);
        if (!credits.empty()) out += "\n<dl>" + credits + "</dl>";
        out += "</li>\n";
    }
    out += "</ul>\n</body>\n</html>\n";
    return out;
}

std::string indexpage(const std::vector<GalleryPack>& packs) {
    std::string out = head("Art packs");
    out += "<h1>Art packs</h1>\n<ul>\n";
    for (const GalleryPack& p : packs)
        out += "<li><a href=\"" + p.dir + "/index.html\">" + htmltext(p.name) + "</a> (" +
               std::to_string(p.pictures) + (p.pictures == 1 ? " picture" : " pictures") +
               ")</li>\n";
    out += "</ul>\n</body>\n</html>\n";
    return out;
}

}  // namespace murvex
