#include "murvex/gallery/pagehtml.h"

#include "murvex/convert/messages.h"
#include "murvex/gallery/names.h"

namespace murvex {

namespace {

// Black as the art's screen, the VGA's light grey for text, its bright cyan
// for links; the grids' columns as wide as a half-size thumbnail at most, as
// many as fit, one on a phone held upright. A piece's picture keeps its
// pixels and scrolls in its box where it is wider than the screen. A label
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

std::string pagehead(const std::string& title, const std::string& description) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           htmltext(title) + "</title>\n" +
           (description.empty()
                ? ""
                : "<meta name=\"description\" content=\"" + htmltext(description) + "\">\n") +
           "<style>" + style + "</style>\n</head>\n<body>\n";
}

std::string pagefoot() { return "</body>\n</html>\n"; }

std::string bytes(uint64_t n) { return grouped(n) + (n == 1 ? " byte" : " bytes"); }

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace murvex
