// Whole runs of tolvane on a real directory where something other than the
// applicant's own file stands at VORKAAPP.TXT: it is refused on the form, and
// no file anywhere changes; the applicant's own old application is replaced,
// and another user's file in a shared directory is not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "support/run.h"
#include "support/tree.h"
#include "tolvane/screens.h"

namespace {

namespace fs = std::filesystem;
using vtest::RunOptions;
using vtest::TempDir;
using vtest::tree;

const std::string example_keys =
    R"(Enter "Nova" Enter "anon" Enter "555" Enter "none" Enter Enter n x)";
const std::string example_file =
    "handle: Nova\r\r\nreal name: anon\r\r\narea code: 555\r\naffiliations: none\r\r\n"
    "ansi: Y\r\nsysop: N";

// Rows 1-23 of the screen are the form picture as it is, no field touched.
void expect_untouched_form(const vtest::Snapshot& s) {
    ASSERT_EQ(s.vram.size(), sizeof tolvane::APP);
    const char* form = reinterpret_cast<const char*>(tolvane::APP.data());
    for (int row = 1; row <= 23; ++row)
        EXPECT_EQ(s.vram.substr((row - 1) * 160, 160), std::string(form + (row - 1) * 160, 160))
            << "row " << row;
}

// The program runs in work/; elsewhere/ holds another file of the user's
// that a link may name.
struct Place {
    TempDir root;
    fs::path work = root.path() / "work", elsewhere = root.path() / "elsewhere";
    Place() {
        fs::create_directory(work);
        fs::create_directory(elsewhere);
        std::ofstream(elsewhere / "other.txt") << "another file, not to be touched\n";
    }
    vtest::RunResult run(const std::string& keys, RunOptions opts = {}) const {
        opts.keys = keys;
        return vtest::run(TOLVANE_BIN, work, opts);
    }
};

TEST(TolvaneAppFilePlace, WhatIsNotTheApplicantsOwnFileIsRefusedAndLeftAlone) {
    using Setup = std::function<void(const Place&, int& keep)>;
    const auto link_to = [](std::string target, std::string name = "VORKAAPP.TXT") -> Setup {
        return [=](const Place& p, int&) { fs::create_symlink(target, p.work / name); };
    };
    const struct Case {
        const char* what;
        Setup setup;
        std::string reason;
    } cases[] = {
        {"a link to another file", link_to("../elsewhere/other.txt"), "Is a symbolic link"},
        {"a link to nothing", link_to("../elsewhere/made.txt"), "Is a symbolic link"},
        {"a lower-case link (the same DOS name)", link_to("../elsewhere/other.txt", "vorkaapp.txt"),
         "Is a symbolic link"},
        {"a link to /dev/null", link_to("/dev/null"), "Is a symbolic link"},
        {"a hard link to another file",
         [](const Place& p, int&) {
             fs::create_hard_link(p.elsewhere / "other.txt", p.work / "VORKAAPP.TXT");
         },
         "Has other names (hard links)"},
        {"a FIFO with a reader",
         [](const Place& p, int& keep) {
             ASSERT_EQ(mkfifo((p.work / "VORKAAPP.TXT").c_str(), 0666), 0);
             keep = open((p.work / "VORKAAPP.TXT").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             ASSERT_GE(keep, 0);
         },
         "Is a named pipe, socket or device"},
        {"a socket",
         [](const Place& p, int& keep) {
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             const std::string path = (p.work / "VORKAAPP.TXT").string();
             ASSERT_LT(path.size(), sizeof a.sun_path);
             path.copy(a.sun_path, path.size());
             keep = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             ASSERT_EQ(bind(keep, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
             ASSERT_EQ(listen(keep, 1), 0);
         },
         "Is a named pipe, socket or device"},
        {"a directory", [](const Place& p, int&) { fs::create_directory(p.work / "VORKAAPP.TXT"); },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place place;
        int keep = -1;
        c.setup(place, keep);
        const auto before = tree(place.root.path());

        const vtest::RunResult r = place.run("Enter x");
        EXPECT_EQ(tree(place.root.path()), before);
        if (keep >= 0) {
            char b;
            EXPECT_LE(read(keep, &b, 1), 0) << "bytes went to the reader";
            close(keep);
        }
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string message = "Cannot create VORKAAPP.TXT: " + c.reason;
        const vtest::Snapshot shown = vtest::snapshot(r, "0002");  // waiting for the key
        EXPECT_EQ(shown.text(24), message + std::string(80 - message.size(), ' '));
        EXPECT_EQ(shown.attr(1, 24), 0x0C);
        expect_untouched_form(shown);
        const vtest::Snapshot end = vtest::snapshot(r, "final");
        EXPECT_EQ(end.number("keys_read"), 2);
        EXPECT_EQ(end.text(24), shown.text(24));
        EXPECT_EQ(end.list("cursor"), (std::vector<long>{1, 25}));
        EXPECT_TRUE(end.flag("cursor_visible"));
        EXPECT_EQ(end.number("attr"), 0x07);
    }
}

TEST(TolvaneAppFilePlace, TheApplicantsOwnOldApplicationIsReplaced) {
    for (const char* name : {"VORKAAPP.TXT", "vorkaapp.txt"}) {
        SCOPED_TRACE(name);
        Place place;
        std::ofstream(place.work / name) << "handle: an older and longer application\r\r\n"
                                         << std::string(300, 'x');
        auto expected = tree(place.root.path());
        expected[(fs::path("work") / name).string()] = "file " + example_file;

        const vtest::RunResult r = place.run(example_keys);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(tree(place.root.path()), expected);
    }
}

// A shared directory (sticky, writable by all) where another user left an
// empty VORKAAPP.TXT that anyone may write: the applicant, an ordinary user,
// gets the refusal on the form, and that file stays empty and theirs, with no
// file of the applicant's left beside it. Where nothing stands, the same
// applicant's file is made there.
TEST(TolvaneAppFilePlace, AnotherUsersFileInASharedDirectoryIsNotWritten) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to be two users";
    const uid_t other_user = 4242;
    for (const bool theirs : {true, false}) {
        SCOPED_TRACE(theirs ? "another user's file" : "nothing there");
        Place place;
        fs::permissions(place.work, fs::perms::all | fs::perms::sticky_bit);
        const fs::path app = place.work / "VORKAAPP.TXT";
        if (theirs) {
            std::ofstream(app).close();
            ASSERT_EQ(chown(app.c_str(), other_user, other_user), 0);
            ASSERT_EQ(chmod(app.c_str(), 0666), 0);
        }
        auto expected = tree(place.root.path());
        if (!theirs) expected["work/VORKAAPP.TXT"] = "file " + example_file;

        RunOptions opts;
        opts.unprivileged = true;
        const vtest::RunResult r = place.run(theirs ? "Enter x" : example_keys, opts);
        EXPECT_EQ(tree(place.root.path()), expected);
        struct stat st;
        ASSERT_EQ(lstat(app.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, theirs ? other_user : 65534u);
        if (!theirs) {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.exit_code, 1) << r.err;
        const std::string message = "Cannot create VORKAAPP.TXT: Operation not permitted";
        EXPECT_EQ(vtest::snapshot(r, "final").text(24),
                  message + std::string(80 - message.size(), ' '));
    }
}

// A disk that takes no more than 40 bytes: the application stops in its
// third line, the file holds what fitted, the form is not left as if saved.
// (No snapshots: they would not fit either.)
TEST(TolvaneAppFilePlace, ADiskThatFillsStopsTheApplication) {
    Place place;
    RunOptions opts;
    opts.snapshots = false;
    opts.file_size_limit = 40;
    const vtest::RunResult r = place.run(example_keys, opts);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(vtest::read_file(place.work / "VORKAAPP.TXT"), example_file.substr(0, 40));
}

}  // namespace
