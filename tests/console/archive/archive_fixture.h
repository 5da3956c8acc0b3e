// What the archive tests share: a file of an archive read as a program
// reads it, listings, and a folder of its own on a build that reads archives.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/archive/archive.h"
#include "console/console.h"
#include "console/dos/dosdir.h"
#include "console/run/session.h"
#include "support/current_dir.h"
#include "support/packs.h"
#include "support/pkzip_encode.h"
#include "support/run.h"

namespace archive_tests {

namespace fs = std::filesystem;
using vtest::PackFile;
using vtest::TempDir;

// A file of the archive as a program opening it reads it.
inline std::string contents(const con::Archive& a, const std::string& name) {
    const int fd = a.open(name);
    if (fd < 0) return "(cannot be opened: " + std::string(std::strerror(errno)) + ")";
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

// "DOSNAME=bytes" for every file the directory service lists, in its order;
// a long file as its size.
inline std::string listing(const con::Archive& a) {
    con::DosDirectory dos;
    dos.use_archive(std::make_shared<const con::Archive>(a));
    std::string out;
    for (const con::DosEntry& e : dos.list()) {
        const std::string bytes = contents(a, e.realname);
        if (!out.empty()) out += ' ';
        out += e.dosname + '=' +
               (bytes.size() <= 20 ? bytes : std::to_string(bytes.size()) + " bytes");
    }
    return out;
}

// Text as art packs hold it: words, line ends, colour escapes, block shades,
// in an order drawn from the number `start`, so each format's tests have text
// of their own; `last` is the tenth word, `between` follows every word.
inline std::string art_words(std::size_t n, uint32_t start, const char* last = "ansi",
                             const char* between = "") {
    const char* words[] = {"the",  "scene", "\x1b[1;34m", "\xdb\xdb\xb2\xb1", "greets",
                           "\r\n", "   ",   "vork",       "\x1b[0m",          last};
    std::string s;
    uint32_t x = start;
    while (s.size() < n) {
        x = x * 1103515245 + 12345;
        s += words[(x >> 16) % std::size(words)];
        s += between;
    }
    s.resize(n);
    return s;
}

// The entry `name` of `archive` as Debian's unar unpacks it into a folder
// of `dir`, one entry a run: unar now and then dies of a fault of its own
// when one run unpacks several LZD entries.
inline std::string unar_entry(const fs::path& dir, const fs::path& archive,
                              const std::string& name) {
    const fs::path out = dir / "unar-out";
    fs::remove_all(out);
    const int status = vtest::shell(
        dir, "unar -q -f -o '" + out.string() + "' '" + archive.string() + "' '" + name + "'");
    if (status != 0) return "(unar failed: " + std::to_string(status) + ")";
    // Unpacked into a folder named for the archive, unless it holds one file.
    fs::path theirs = out / archive.stem() / name;
    if (!fs::exists(theirs)) theirs = out / name;
    std::ifstream in(theirs, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A named input of the decoders' round trips.
struct Input {
    const char* name;
    std::string bytes;
};

// Bytes that do not compress, so that a place in the packed data is a
// place in the file.
inline std::string noise(std::size_t n) {
    std::string out;
    uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        out += static_cast<char>(x >> 24);
    }
    return out;
}

// "WHAT: WHY" for everything left out, one a line.
inline std::string left_out(const con::Archive& a) {
    std::string out;
    for (const con::LeftOut& l : a.left_out) out += l.what + ": " + l.why + "\n";
    return out;
}

// Each test in a folder of its own, on a build that reads archives.
class Archive : public ::testing::Test {
protected:
    void SetUp() override { NEED_ARCHIVES(); }
    TempDir dir;
};

inline con::Archive zip_of(const TempDir& dir, const std::vector<PackFile>& files,
                           const con::ArchiveLimits& limits = {}) {
    const fs::path zip = dir.path() / "pack.zip";
    vtest::make_zip(zip, files);
    return con::read_archive(zip, limits);
}

}  // namespace archive_tests
