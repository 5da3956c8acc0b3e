// Archives for tests, made by tools other than the library that reads them:
// Python's zipfile and tarfile, Debian's zip (encryption) and 7z, and ZIP or
// LHA records written byte by byte where no tool writes what a test needs
// (a bomb, an old compression method).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "console/archive/archive.h"

namespace vtest {

// A Python bytes literal holding exactly `bytes`.
std::string py_bytes(const std::string& bytes);

// Runs a Python 3 script in `dir`; throws with its output when it fails.
void python(const std::filesystem::path& dir, const std::string& script);

// Runs a shell command in `dir`, its output discarded; its exit status.
int shell(const std::filesystem::path& dir, const std::string& command);

// Whether a command is on the PATH.
bool have_command(const std::string& name);

struct PackFile {
    std::string name;  // ending in '/': a folder entry
    std::string bytes;
    // The ZIP method: 8 deflated, 0 stored; any other, such as 6 (implode),
    // labels the stored bytes with that method.
    int method = 8;
};
// A ZIP of the files, in their order, by Python's zipfile. A name that is no
// UTF-8 is stored as its bytes without the UTF-8 flag.
void make_zip(const std::filesystem::path& zip, const std::vector<PackFile>& files);

// A ZIP of `count` entries, too many to write out, by Python's zipfile: the
// i-th named `name` % i and holding `bytes` % i, as Python formats with %
// (bytes without a % held as they are).
void make_zip_numbered(const std::filesystem::path& zip, int count, const std::string& name,
                       const std::string& bytes);

// An LHA archive of stored (-lh0-) files, level-0 headers written byte by
// byte, each name as its bytes: the way DOS packers stored them.
void make_lha(const std::filesystem::path& lzh, const std::vector<PackFile>& files);

// A ZIP of one deflated file whose headers declare `declared` bytes and whose
// data unpacks to `mib` MiB of zeros: a megabyte's deflate block, cut off by
// a full flush so that it stands alone, repeated.
void make_zip_bomb(const std::filesystem::path& zip, const std::string& name, unsigned mib,
                   unsigned declared);

}  // namespace vtest

// Skips the test where the build reads no archives.
#define NEED_ARCHIVES() \
    if (!con::archives_supported) GTEST_SKIP() << "built without libarchive"
