// The DOS directory service over the current Linux directory: 8.3 names, DOS
// wildcards, ordinary files only, in a stable order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace con {

// One file as DOS shows it.
struct DosEntry {
    std::string dosname;   // upper case 8.3, at most 12 characters
    std::string realname;  // the name on disk
    uint32_t size = 0;     // bytes, 4 GiB - 1 at most
};

// DOS wildcard matching: the pattern is read as an 8-character name and a
// 3-character extension; '*' fills the rest of its part with '?', and '?'
// matches any character or the blank padding. Case is ignored.
bool dos_match(std::string_view pattern, std::string_view dosname);

// The ordinary files of the current directory, by DOS name.
std::vector<DosEntry> list_directory();

// The name on disk behind a DOS name of the current directory, or the name as
// given when no listed file has it.
std::string resolve_dosname(std::string_view name);

}  // namespace con
