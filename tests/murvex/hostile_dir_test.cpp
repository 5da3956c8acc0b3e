// murvex in directories made to trip it: huge, with names full of control
// and high bytes, with things that are not pictures, with a file it may not
// read. Whole runs, each ending its own documented way.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/dos/dosname.h"
#include "murvex/panel.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using vtest::TempDir;

vtest::RunResult murvex(const TempDir& dir, const std::string& keys, vtest::RunOptions opts = {}) {
    opts.keys = keys;
    return vtest::run(MURVEX_BIN, dir.path(), opts);
}

using vtest::panel;
using vtest::selected;

std::string repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key + " ";
    return keys;
}

TEST(HostileDirectory, TenThousandFilesListTheFirstTwoHundred) {
    struct Case {
        const char* format;
        const char* first_dosname;
        const char* first_realname;
    } cases[] = {
        {"P%04d.VRK", "P0000.VRK", "P0000.VRK"},
        // Long names: 10,000 aliases of one family.
        {"picture number %05d.vrk", "PICTUR~1.VRK", "picture number 00000.vrk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TempDir dir;
        char name[64];
        for (int i = 0; i < 10000; ++i) {
            std::snprintf(name, sizeof name, c.format, i);
            dir.write(name, name);  // each file holds its own name
        }
        // The first entry, then Down far past the end, then the last entry.
        auto r = murvex(dir, "Enter Esc " + repeat("Down", 250) + "Enter Esc Esc");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        auto names = vtest::snapshot_names(r);
        ASSERT_EQ(names.size(), 255u);
        auto menu = vtest::snapshot(r, names[0]);
        EXPECT_EQ(panel(menu).size(), 24u);
        EXPECT_EQ(selected(menu), c.first_dosname);
        EXPECT_EQ(vtest::snapshot(r, names[1]).text(1, 1, std::strlen(c.first_realname)),
                  c.first_realname);
        // Down stopped on entry 199, the last slot of the panel.
        auto end = vtest::snapshot(r, names[252]);
        EXPECT_EQ(selected(end), panel(end).back());
        std::string shown = vtest::snapshot(r, names[253]).text(1);
        if (c.format[0] == 'P') {
            EXPECT_EQ(shown.substr(0, 9), "P0199.VRK");
        }
        EXPECT_EQ(shown.find(c.first_realname), std::string::npos) << "not the first file again";
    }
}

TEST(HostileDirectory, NamesWithControlAndHighBytesShowAsDosAliasesAndOpen) {
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
    const std::vector<std::string> hostile = {
        "\x1b[31mred\x07.vrk",           // ESC and BEL
        "\x1b]0;title\x07.vrk",          // a title change, had it reached the terminal
        "car\rriage\nfeed.vrk",          // CR and LF
        high + ".vrk",                   // every byte 0x80-0xFF
        "\xe9t\xe9.vrk",                 // Latin-1, not UTF-8
        "\xc3\xa9t\xc3\xa9.vrk",         // UTF-8
        std::string(251, 'a') + ".vrk",  // 255 bytes
        std::string(250, 'a') + "b.vrk",
        std::string(255, 'z'),  // 255 bytes, no extension: not listed by *.VrK
    };
    TempDir dir;
    for (std::size_t i = 0; i < hostile.size(); ++i)
        dir.write(hostile[i], "file " + std::to_string(i));
    const std::size_t listed = hostile.size() - 1;

    // Each listed file in turn, then the mask "*.*" to list the last one too.
    auto r =
        murvex(dir, repeat("Enter Esc Down", static_cast<int>(listed)) + "M \"*.*\" Enter Esc");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto names = vtest::snapshot_names(r);
    ASSERT_EQ(names.size(), 3 * listed + 6);

    const std::vector<std::string> shown = panel(vtest::snapshot(r, names[0]));
    ASSERT_EQ(shown.size(), listed);
    for (const std::string& n : shown)
        for (unsigned char ch : n) EXPECT_TRUE(con::dos_char(ch) || ch == '.') << "in " << n;
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), listed);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "__31MR~1.VRK"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "AAAAAA~1.VRK"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "AAAAAA~2.VRK"), shown.end());

    // Every alias opened its own file.
    std::set<std::string> contents;
    for (std::size_t i = 0; i < listed; ++i)
        contents.insert(vtest::snapshot(r, names[3 * i + 1]).text(1, 1, 6));
    std::set<std::string> expected;
    for (std::size_t i = 0; i < listed; ++i) expected.insert("file " + std::to_string(i));
    EXPECT_EQ(contents, expected);
    EXPECT_EQ(panel(vtest::snapshot(r, names.back())).size(), hostile.size());
}

TEST(HostileDirectory, WhatIsNoPictureIsNeverListed) {
    TempDir dir;
    const fs::path& d = dir.path();
    dir.write("REAL.VRK", "the only picture");
    ASSERT_EQ(mkfifo((d / "FIFO.VRK").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, (d / "SOCKET.VRK").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_directory(d / "DIR.VRK");
    fs::create_symlink("LOOP.VRK", d / "LOOP.VRK");  // a link to itself
    fs::create_symlink("PONG.VRK", d / "PING.VRK");  // and a pair
    fs::create_symlink("PING.VRK", d / "PONG.VRK");
    fs::create_directory_symlink(".", d / "SELF.VRK");  // a directory that holds itself

    auto r = murvex(dir, "Enter Esc M \"*.*\" Enter Enter Esc Esc");
    close(sock);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto names = vtest::snapshot_names(r);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(panel(vtest::snapshot(r, names[0])), std::vector<std::string>{"REAL.VRK"});
    EXPECT_EQ(vtest::snapshot(r, names[1]).text(1, 1, 16), "the only picture");
    EXPECT_EQ(panel(vtest::snapshot(r, names[7])), std::vector<std::string>{"REAL.VRK"})
        << "mask *.*";
    EXPECT_EQ(vtest::snapshot(r, names[8]).text(1, 1, 16), "the only picture");
    // The links, the FIFO and the socket are named once the terminal is
    // handed back, as an archive's are.
    EXPECT_EQ(r.err,
              "murvex: FIFO.VRK left out: it is not an ordinary file\n"
              "murvex: LOOP.VRK left out: it is a symbolic link\n"
              "murvex: PING.VRK left out: it is a symbolic link\n"
              "murvex: PONG.VRK left out: it is a symbolic link\n"
              "murvex: SELF.VRK left out: it is a symbolic link\n"
              "murvex: SOCKET.VRK left out: it is not an ordinary file\n");
}

// The kernel refuses the read: the file is listed, and Enter ends the program
// with "File not found" and exit code 1, whichever viewer opens it.
TEST(HostileDirectory, AFileThatMayNotBeReadEndsTheProgram) {
    struct Case {
        const char* viewer;
        const char* banner;
    } cases[] = {{"", "Loading file"}, {"v", "Thinking!"}, {"v v", "<Insert Quarter>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banner);
        TempDir dir;
        dir.write("LOCKED.VRK", "secret");
        fs::permissions(dir.path() / "LOCKED.VRK", fs::perms::none);
        dir.write("OPEN.VRK", "open");
        vtest::RunOptions opts;
        opts.unprivileged = true;
        auto r = murvex(dir, std::string(c.viewer) + " Enter Esc", opts);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_EQ(r.out, "") << "no farewell";
        auto s = vtest::snapshot(r, "final");
        ASSERT_TRUE(s.exists);
        EXPECT_EQ(s.number("mode"), 3);
        EXPECT_EQ(s.text(2, 3, 2 + static_cast<int>(std::strlen(c.banner))), c.banner);
        EXPECT_EQ(s.text(3, 1, 14), "File not found");
    }
}

}  // namespace
