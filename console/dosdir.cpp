/*
 * Serves DOS directory calls over the current working directory. list_directory reads it with
 * opendir and readdir and keeps only regular files whose names already fit 8.3 in plain ASCII. It
 * caps their sizes at 32 bits, sorts them by DOS name and drops repeats. dos_match compares two
 * 11-cell templates built by dos_template. resolve_dosname lists the directory again on every call
 * and maps an upper-cased DOS name back to its name on disk.
 */
#include "console/dosdir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace con {

namespace {

// The 11-character template of a pattern or name: 8 name cells, 3 extension
// cells, blank-padded; '*' becomes '?' to the end of its part.
std::string dos_template(std::string_view s) {
    std::string t(11, ' ');
    std::size_t dot = s.find('.');
    std::string_view name = s.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    // A second dot ends the extension, so "A.B.C" is read as "A.B".
    if (std::size_t d2 = ext.find('.'); d2 != std::string_view::npos) ext = ext.substr(0, d2);
    auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
        // Characters past a part's width are dropped, so "LONGNAME1" is read as "LONGNAME".
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                for (std::size_t j = i; j < width; ++j) t[at + j] = '?';
                return;
            }
            t[at + i] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[i])));
        }
    };
    fill(name, 0, 8);
    fill(ext, 8, 3);
    return t;
}

bool dos_char_ok(unsigned char c) {
    // High bytes are refused here, so only plain ASCII names are listed.
    if (c >= 0x80) return false;
    if (std::isalnum(c)) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

// True when a name fits 8.3 as it stands: up to 8 allowed characters, an
// optional dot and up to 3 more. Returns the upper-case DOS form.
bool fits_83(std::string_view name, std::string& dos) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    // "A." is refused, and so is ".TXT" through the empty base above.
    if (dot != std::string_view::npos && ext.empty()) return false;
    // A second dot fails here because '.' is not an allowed character: "A.B.C" gives the extension
    // "B.C".
    for (unsigned char c : base)
        if (!dos_char_ok(c)) return false;
    for (unsigned char c : ext)
        if (!dos_char_ok(c)) return false;
    dos.clear();
    for (unsigned char c : name) dos += static_cast<char>(std::toupper(c));
    return true;
}

}  // namespace

bool dos_match(std::string_view pattern, std::string_view dosname) {
    // An empty pattern or one holding a path separator matches nothing.
    if (pattern.empty() || pattern.find('/') != std::string_view::npos) return false;
    const std::string p = dos_template(pattern), n = dos_template(dosname);
    for (int i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

std::vector<DosEntry> list_directory() {
    std::vector<DosEntry> out;
    DIR* d = opendir(".");
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        // This skips ".", ".." and hidden files.
        if (name.empty() || name[0] == '.') continue;
        struct stat st;
        // stat follows symbolic links, so a link to a regular file is listed; entries stat cannot
        // read are skipped.
        if (stat(e->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        DosEntry entry;
        if (!fits_83(name, entry.dosname)) continue;
        entry.realname = std::string(name);
        // Sizes above 4 GiB - 1 are shown as 0xFFFFFFFF.
        entry.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
        out.push_back(std::move(entry));
    }
    closedir(d);
    // Sorting puts equal DOS names next to each other, which std::unique needs; it keeps the first
    // entry of each run.
    std::sort(out.begin(), out.end(),
              [](const DosEntry& a, const DosEntry& b) { return a.dosname < b.dosname; });
    // Names that differ only in case would show twice under one DOS name.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const DosEntry& a, const DosEntry& b) { return a.dosname == b.dosname; }),
              out.end());
    return out;
}

std::string resolve_dosname(std::string_view name) {
    std::string upper;
    // Upper-casing makes the lookup ignore case, since every listed DOS name is upper case.
    for (unsigned char c : name) upper += static_cast<char>(std::toupper(c));
    for (const DosEntry& e : list_directory())
        if (e.dosname == upper) return e.realname;
    // A name no listed file has, such as one not yet on disk, is returned unchanged.
    return std::string(name);
}

}  // namespace con
