// What every page of the gallery shares: its head with the one style sheet,
// and the few ways text is put on a page.
#pragma once

#include <cstdint>
#include <string>

namespace murvex {

// What every page knows of the site: its address on the web (--site-url,
// ending in '/'), "" where not known, and whether its feed stands beside
// the front page.
struct Site {
    std::string url;
    bool feed = false;
};

// What a page says of itself, to a search engine and to a site it is
// shared on (Open Graph, schema.org). Text as read: escaped here.
struct PageMeta {
    std::string title;
    std::string description;  // "" for none
    std::string path;         // the page's place in the folder: "DIR/piece/NAME.html"
    std::string image;        // its picture's place in the folder, "" for none
    std::string author;       // as written, "" for none
    const char* type = "website";
    // A schema.org description of what it shows, as JSON made by
    // jsonstring's rules (no '<' in it), or "".
    std::string schema;
};

// The page's start up to and with <body>.
std::string pagehead(const PageMeta& meta, const Site& site);
// The way from the page at `path` up to the folder's top: "", "../"...
std::string uptop(const std::string& path);
std::string pagefoot();
// "1,234 bytes".
std::string bytes(uint64_t n);
// "3 pictures".
std::string count(std::size_t n, const char* one, const char* many);

}  // namespace murvex
