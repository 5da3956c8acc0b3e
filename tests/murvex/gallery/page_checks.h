// What the gallery's page tests check of every page: its elements nested as
// HTML has them, each link and image a file inside the folder, and no markup
// but the gallery's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "murvex/gallery/gallery_run.h"
#include "murvex/sauce_record.h"
#include "support/run.h"

namespace gallery_tests {

namespace fs = std::filesystem;

inline bool has(const std::string& page, const std::string& what) {
    return page.find(what) != std::string::npos;
}

// Why the page's elements do not nest as HTML has them, or nothing: every
// element but the void ones closed, innermost first, no link in a link, no
// block in a paragraph.
inline std::string nesting(const std::string& page) {
    std::vector<std::string> open;
    for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
        if (page.compare(at, 2, "<!") == 0) continue;
        const bool closing = page[at + 1] == '/';
        std::size_t end = at + 1 + closing;
        while (end < page.size() && std::isalnum(static_cast<unsigned char>(page[end]))) ++end;
        const std::string tag = page.substr(at + 1 + closing, end - at - 1 - closing);
        if (tag == "meta" || tag == "img" || tag == "input" || tag == "link" || tag == "source")
            continue;
        if (!closing) {
            if (tag == "a" && std::find(open.begin(), open.end(), "a") != open.end())
                return "a link in a link at " + std::to_string(at);
            if (!open.empty() && open.back() == "p" &&
                (tag == "div" || tag == "dl" || tag == "ul" || tag == "table" || tag == "p"))
                return "<" + tag + "> in a paragraph at " + std::to_string(at);
            open.push_back(tag);
            if (tag == "style") at = page.find("</style>", at) - 1;
            continue;
        }
        if (open.empty() || open.back() != tag)
            return "</" + tag + "> closes <" + (open.empty() ? "" : open.back()) + "> at " +
                   std::to_string(at);
        open.pop_back();
    }
    return open.empty() ? "" : "<" + open.back() + "> never closed";
}

// Every page under `out`, its elements nested as HTML has them and each
// link and image on it an ordinary file inside `out`; the pages by their
// path there.
inline std::set<std::string> walk(const fs::path& out) {
    std::set<std::string> pages;
    const std::string root = fs::canonical(out).string() + "/";
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (e.path().extension() != ".html") continue;
        pages.insert(fs::relative(e.path(), out).string());
        const std::string page = vtest::read_file(e.path());
        EXPECT_EQ(nesting(page), "") << e.path();
        for (const std::string& l : links(page)) {
            const fs::path target = e.path().parent_path() / l;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << e.path() << ": " << l;
            EXPECT_TRUE(fs::weakly_canonical(target).string().starts_with(root)) << l;
        }
    }
    return pages;
}

// Tags and attributes the gallery writes; anything else on a page is text
// that came through unescaped.
inline const std::set<std::string> tags = {
    "html", "head",    "meta",    "title", "style", "body", "h1",     "h2",   "nav",     "a",
    "ul",   "li",      "img",     "p",     "dl",    "dt",   "dd",     "div",  "table",   "tr",
    "td",   "details", "summary", "pre",   "input", "span", "script", "link", "picture", "source"};
inline const std::set<std::string> attributes = {
    "lang",   "charset",  "name",     "content", "href",  "src",         "alt",
    "rel",    "download", "class",    "id",      "type",  "placeholder", "aria-label",
    "hidden", "defer",    "property", "title",   "media", "srcset"};

// Why the page holds markup the gallery does not write, or nothing.
inline std::string strangemarkup(const std::string& page) {
    for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
        std::size_t i = at + 1;
        if (page[i] == '!') continue;  // the doctype
        if (page[i] == '/') ++i;
        std::size_t end = i;
        while (end < page.size() && std::isalnum(static_cast<unsigned char>(page[end]))) ++end;
        const std::string tag = page.substr(i, end - i);
        if (!tags.count(tag)) return "tag <" + tag + "> at " + std::to_string(at);
        if (tag == "style") {
            at = page.find("</style>", at);
            continue;
        }
        const std::size_t close = page.find('>', end);
        // Each attribute a known name, its value quoted and holding no quote.
        for (std::size_t a = end; a < close;) {
            while (a < close && page[a] == ' ') ++a;
            std::size_t n = a;
            while (n < close &&
                   (std::isalnum(static_cast<unsigned char>(page[n])) || page[n] == '-'))
                ++n;
            if (n == a) break;
            if (!attributes.count(page.substr(a, n - a)))
                return "attribute " + page.substr(a, n - a);
            a = n;
            if (page[a] == '=') {
                if (page[a + 1] != '"') return "unquoted value at " + std::to_string(a);
                a = page.find('"', a + 2) + 1;
            }
        }
    }
    for (const std::string& l : links(page))
        if (l.find(':') != std::string::npos) return "a link with a scheme: " + l;
    return {};
}

// A picture with a SAUCE record crediting it: title, author, group, date.
inline std::string piece(const std::string& picture, const std::string& title,
                         const std::string& author, const std::string& group,
                         const std::string& date) {
    vtest::SauceRecord r;
    r.picture = picture;
    r.title = title;
    r.author = author;
    r.group = group;
    r.date = date;
    return r.bytes();
}

}  // namespace gallery_tests
