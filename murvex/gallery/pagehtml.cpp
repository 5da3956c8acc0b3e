#include "murvex/gallery/pagehtml.h"

#include "murvex/convert/messages.h"
#include "murvex/gallery/names.h"

namespace murvex {

namespace {

// Black as the art's screen, the VGA's light grey for text, its bright cyan
// for links; the grids' columns as wide as a half-size thumbnail at most, as
// many as fit, one on a phone held upright. A piece's picture keeps its
// pixels (a phone's half of them, piecepage) and scrolls in its box where
// it is wider than the screen; a phone's margins narrower, so that an
// 80-column picture of 9-pixel cells fits 390 pixels at half. A label
// and its value share a row of the list's grid: a floated label would let
// the values below an empty one climb beside the labels above them.
constexpr const char* style =
    "body{background:#000;color:#aaa;font-family:monospace;margin:1em}"
    "a{color:#5ff}h1{color:#fff;font-size:1.4em;word-break:break-all}"
    "nav{margin:.5em 0}"
    ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,240px),1fr));"
    "gap:1.5em;list-style:none;padding:0;margin:0}"
    ".grid li{overflow-wrap:anywhere}"
    ".grid img{display:block;width:100%;height:auto;image-rendering:pixelated;"
    "background:#000;border:1px solid #555}"
    ".full{overflow:auto;max-width:100%;border:1px solid #555;margin:.5em 0}"
    ".full img{display:block;max-width:none;image-rendering:pixelated}"
    "@media (max-width:480px){body{margin:.5em}}"
    ".name{color:#fff;font-weight:bold}"
    "dl{display:grid;grid-template-columns:7em minmax(0,1fr);margin:.3em 0}dt{grid-column:1}"
    "dd{grid-column:2;margin:0;overflow-wrap:anywhere}p{margin:.3em 0}"
    "table{border-collapse:collapse}td{padding:0 1em 0 0;overflow-wrap:anywhere}"
    ".ways{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:.3em 1.5em}"
    ".ways li{overflow-wrap:anywhere}"
    "summary{cursor:pointer;color:#5ff}"
    "pre{overflow:auto;max-width:100%;color:#ccc;line-height:1.2}"
    "input{background:#000;color:#fff;border:1px solid #555;font:inherit;padding:.3em;"
    "width:min(100%,30em);box-sizing:border-box}#hits{margin-bottom:1em}";

}  // namespace

std::string uptop(const std::string& path) {
    std::string up;
    for (const char c : path)
        if (c == '/') up += "../";
    return up;
}

std::string pagehead(const PageMeta& m, const Site& site) {
    const std::string up = uptop(m.path);
    // Another site reads og:image from its own place: a relative one only
    // where the gallery's address is not known.
    const std::string image = m.image.empty() ? "" : (site.url.empty() ? up : site.url) + m.image;
    const auto meta = [](const char* attr, const char* name, const std::string& value) {
        return value.empty() ? std::string()
                             : std::string("<meta ") + attr + "=\"" + name + "\" content=\"" +
                                   htmltext(value) + "\">\n";
    };
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        htmltext(m.title) + "</title>\n" + meta("name", "description", m.description) +
        meta("name", "author", m.author) + meta("property", "og:title", m.title) +
        meta("property", "og:type", m.type) + meta("property", "og:description", m.description) +
        meta("property", "og:image", image);
    if (!site.url.empty())
        out += meta("property", "og:url", site.url + (m.path == "index.html" ? "" : m.path));
    if (site.feed)
        out += "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"" + up +
               "feed.atom\" title=\"Art packs\">\n";
    if (!m.schema.empty())
        out += "<script type=\"application/ld+json\">" + m.schema + "</script>\n";
    return out + "<style>" + style + "</style>\n</head>\n<body>\n";
}

std::string pagefoot() { return "</body>\n</html>\n"; }

std::string bytes(uint64_t n) { return grouped(n) + (n == 1 ? " byte" : " bytes"); }

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace murvex
