// A run started in a folder inside a pack: the same pack as a ZIP and as a
// directory, opened at each folder by its name, case ignored, or at a file
// below one; what the run may never do (climb out by "..", start from the
// root, follow a link where a folder should be); and the left-out line of a
// folder, whose command must work as the shell reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/run/keyscript.h"
#include "console/run/session.h"
#include "console/run/startdir.h"
#include "support/current_dir.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Two artists' folders, one with a folder of its own, a file at the top,
// and a picture of the same name in both artists' folders.
const std::vector<vtest::PackFile> pack_files = {
    {"TOP.VRK", "t"},
    {"ARTIST1/ONE.VRK", "1"},
    {"ARTIST1/SAME.ANS", "s1"},
    {"ARTIST1/SUB/DEEP.VRK", "d"},
    {"Artist Two/TWO.ANS", "2"},
    {"Artist Two/SAME.ANS", "s2"},
};

// The names a listing gives, and the folders the place names as left out,
// each as the command line would name it.
struct Seen {
    std::string files, folders;
};

Seen seen(con::Session& s) {
    Seen out;
    for (const con::DosEntry& e : s.dos.list()) out.files += e.dosname + " ";
    for (const con::LeftOut& l : s.dos.left_out())
        if (!l.folder.empty()) out.folders += l.what + "=" + l.folder + " ";
    return out;
}

// A pack in `dir` as the ZIP pack.zip and as the directory pack/.
void make_packs(const vtest::TempDir& temp) {
    const fs::path& dir = temp.path();
    for (const vtest::PackFile& f : pack_files) {
        fs::create_directories((dir / "pack" / f.name).parent_path());
        std::ofstream(dir / "pack" / f.name, std::ios::binary) << f.bytes;
    }
    if (con::archives_supported) vtest::make_zip(dir / "pack.zip", pack_files);
}

// Enters `place` with `name` as a run's start does, from `from`; the
// message refused with, or "".
std::string start(const fs::path& from, const std::string& place, const std::string& name) {
    fs::current_path(from);
    con::Session& s = con::Session::get();

    s.restart(con::KeyScript{});
    try {
        con::enter_start_dir(s, place, name);
    } catch (const con::RunEnd& e) {
        EXPECT_EQ(e.exit_code, 2) << e.message;
        return e.message;
    }
    return "";
}

struct Restart {
    ~Restart() { con::Session::get().restart(con::KeyScript{}); }
};

TEST(StartFolder, APackOpensAtEachFolderByNameCaseIgnored) {
    vtest::TempDir dir;
    make_packs(dir);
    Restart restart;
    struct Case {
        std::string name;
        std::string files, folders;
        std::string opened = {};  // the file opened at once, "" for a folder
    } cases[] = {
        {"ARTIST1", "ONE.VRK SAME.ANS ", "ARTIST1/SUB/=ARTIST1/SUB "},
        {"artist1", "ONE.VRK SAME.ANS ", "ARTIST1/SUB/=ARTIST1/SUB "},
        {"ARTIST1/", "ONE.VRK SAME.ANS ", "ARTIST1/SUB/=ARTIST1/SUB "},
        {"./ARTIST1//sub", "DEEP.VRK ", ""},
        {"Artist Two", "SAME.ANS TWO.ANS ", ""},
        {"ARTIST TWO", "SAME.ANS TWO.ANS ", ""},
        {"ARTIST1/SAME.ANS", "ONE.VRK SAME.ANS ", "ARTIST1/SUB/=ARTIST1/SUB ", "SAME.ANS"},
        {"Artist Two/same.ans", "SAME.ANS TWO.ANS ", "", "SAME.ANS"},
        {"TOP.VRK", "TOP.VRK ", "ARTIST1/=ARTIST1 Artist Two/=Artist Two ", "TOP.VRK"},
    };
    std::vector<std::string> places = {(dir.path() / "pack").string()};
    if (con::archives_supported) places.push_back((dir.path() / "pack.zip").string());
    for (const std::string& place : places)
        for (const Case& c : cases) {
            SCOPED_TRACE(place + " " + c.name);
            vtest::CurrentDir here(dir.path());
            ASSERT_EQ(start(dir.path(), place, c.name), "");
            con::Session& s = con::Session::get();
            EXPECT_EQ(s.start.open, !c.opened.empty());
            EXPECT_EQ(s.start.mask, c.opened);
            const Seen now = seen(s);
            EXPECT_EQ(now.files, c.files);
            // Only the first level below the folder is named.
            EXPECT_EQ(now.folders, c.folders);
        }
}

// What the run refuses, the pack's own folders all there beside it: a name
// that climbs out, one from the root, a name that is neither file nor
// folder, a folder hidden as a hidden file is.
TEST(StartFolder, ANameOutsideThePackOrInNoneOfItIsRefused) {
    vtest::TempDir dir;
    make_packs(dir);
    fs::create_directory(dir.path() / "pack/.hidden");
    dir.write("pack/.hidden/H.VRK", "h");
    fs::create_directory(dir.path() / "outside");
    dir.write("outside/SECRET.VRK", "s");
    Restart restart;
    struct Case {
        std::string name, why;
    } cases[] = {
        {"..", "..: leads out of it (..); name a file or folder inside it"},
        {"../outside", "../outside: leads out of it (..); name a file or folder inside it"},
        {"ARTIST1/../../outside",
         "ARTIST1/../../outside: leads out of it (..); name a file or folder inside it"},
        {"/", "/: a path from the root (/); name a file or folder inside it"},
        {dir.path().string() + "/outside",
         dir.path().string() +
             "/outside: a path from the root (/); name a file or folder inside it"},
        {"NONE", "no file NONE in it"},
        {"ARTIST1/NONE", "no file ARTIST1/NONE in it"},
        {"NONE/ONE.VRK", "no file NONE/ONE.VRK in it"},
        {"TOP.VRK/", "no file TOP.VRK/ in it"},
        {"ARTIST1/ONE.VRK/X", "no file ARTIST1/ONE.VRK/X in it"},
        {".", "no file . in it"},
    };
    for (const std::string& place : {std::string("pack"), std::string("pack.zip")}) {
        if (place == "pack.zip" && !con::archives_supported) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(place + " " + c.name);
            vtest::CurrentDir here(dir.path());
            EXPECT_EQ(start(dir.path(), place, c.name), place + ": " + c.why);
            // Nothing entered: no listing of the pack's, none outside it.
            EXPECT_EQ(con::Session::get().dos.archive(), nullptr);
        }
    }
    vtest::CurrentDir here(dir.path());
    EXPECT_EQ(start(dir.path(), "pack", ".hidden"), "pack: no file .hidden in it");
    // Two folders that differ only in case: a step that is neither's own
    // name cannot tell them apart, and enters neither.
    fs::create_directory(dir.path() / "pack/Dup");
    fs::create_directory(dir.path() / "pack/DUP");
    EXPECT_EQ(start(dir.path(), "pack", "dup"), "pack: no file dup in it");
    EXPECT_EQ(start(dir.path(), "pack", "DUP"), "");
    EXPECT_EQ(con::Session::get().dos.folder(), "DUP");
}

// A hidden folder is never entered, asked for by name or as the one folder
// a pack holds, which is shown first where it is not hidden.
TEST(StartFolder, AHiddenFolderIsNeverEntered) {
    NEED_ARCHIVES();
    vtest::TempDir dir;
    Restart restart;
    std::vector<vtest::PackFile> files = pack_files;
    files.push_back({".hidden/H.VRK", "h"});
    vtest::make_zip(dir.path() / "pack.zip", files);
    vtest::make_zip(dir.path() / "only.zip", {{".hidden/H.VRK", "h"}});
    vtest::make_zip(dir.path() / "shown.zip", {{"ART/A.VRK", "a"}});
    vtest::CurrentDir here(dir.path());
    EXPECT_EQ(start(dir.path(), "pack.zip", ".hidden"), "pack.zip: no file .hidden in it");
    EXPECT_EQ(start(dir.path(), "pack.zip", ".hidden/H.VRK"),
              "pack.zip: no file .hidden/H.VRK in it");
    struct Case {
        const char* place;
        std::string files;
    } cases[] = {{"only.zip", ""}, {"shown.zip", "A.VRK "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        con::Session& s = con::Session::get();
        s.restart(con::KeyScript{});
        con::enter_start_dir(s, c.place);
        EXPECT_EQ(seen(s).files, c.files);
    }
}

// A link where a folder should be is never followed, whether the listing
// shows it (a start names it) or a folder is entered by its path (the
// gallery's workers), and wherever it points.
TEST(StartFolder, ALinkWhereAFolderShouldBeIsRefused) {
    vtest::TempDir dir;
    make_packs(dir);
    fs::create_directory(dir.path() / "outside");
    dir.write("outside/SECRET.VRK", "s");
    fs::create_directory_symlink("../outside", dir.path() / "pack/LINKED");
    fs::create_directory_symlink("../../outside", dir.path() / "pack/ARTIST1/INNER");
    Restart restart;
    vtest::CurrentDir here(dir.path());
    EXPECT_EQ(start(dir.path(), "pack", "LINKED"), "pack: LINKED left out: it is a symbolic link");
    EXPECT_EQ(start(dir.path(), "pack", "LINKED/SECRET.VRK"),
              "pack: LINKED left out: it is a symbolic link");
    EXPECT_EQ(start(dir.path(), "pack", "ARTIST1/INNER"),
              "pack: ARTIST1/INNER left out: it is a symbolic link");

    // Entered by path, from the pack itself, with no listing looked at.
    con::Session& s = con::Session::get();
    const std::string pack = (dir.path() / "pack").string();
    ASSERT_EQ(start(dir.path(), pack, "ARTIST1"), "");
    EXPECT_EQ(con::enter_folder(s, "ARTIST1/INNER"),
              "ARTIST1/INNER: a symbolic link, never followed; name the folder itself");
    EXPECT_EQ(con::enter_folder(s, "LINKED"),
              "LINKED: a symbolic link, never followed; name the folder itself");
    for (const char* climbing : {"..", "ARTIST1/..", "/tmp", "ARTIST1//SUB"})
        EXPECT_EQ(con::enter_folder(s, climbing),
                  std::string(climbing) + ": no plain path of folders");
    for (const con::DosEntry& e : s.dos.list()) EXPECT_NE(e.realname, "SECRET.VRK");
    EXPECT_EQ(con::enter_folder(s, "ARTIST1/SUB"), "");
    EXPECT_EQ(s.dos.list().at(0).realname, "DEEP.VRK");
}

// What the shell makes of a folder's line's command: the words it runs
// with, each as the place and folder are named, however hostile.
std::vector<std::string> words_of(const std::string& command) {
    const std::string script = "set -- " + command + "; printf '%s\\0' \"$@\"";
    const std::string quoted = "'" + [&] {
        std::string q;
        for (char c : script) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q;
    }() + "'";
    std::FILE* p = ::popen(("bash -c " + quoted).c_str(), "r");
    std::string out;
    char buf[256];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    std::vector<std::string> words;
    for (std::size_t at = 0, end; (end = out.find('\0', at)) != std::string::npos; at = end + 1)
        words.push_back(out.substr(at, end - at));
    return words;
}

TEST(StartFolder, AFoldersLineEndsWithACommandThatShowsIt) {
    if (!vtest::have_command("bash")) GTEST_SKIP() << "no bash";
    struct Case {
        std::string place, folder;
        bool dashes;  // "--" before the place: a name begins with a dash
    } cases[] = {
        {"vrk-0197.zip", "ARTIST1", false},
        {"vrk-0197.zip", "Artist Two/Sub", false},
        {"my packs/vrk.zip", "it's", false},
        {"-odd.zip", "ART", true},
        {"vrk.zip", "-dash", true},
        {"vrk.zip", "caf\xc3\xa9 $HOME `x` *", false},
        {"vrk.zip", "esc\x1b[2J\x07 back\\slash 'q'", false},
        {"vrk.zip", "CAF\x90", false},  // code page 437, no UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::vector<con::LeftOut> left = {
            {c.folder + "/", "a folder inside the pack, not listed", false, c.folder}};
        const std::string line = con::left_out_report("murvex", c.place, left);
        const std::string head = "; to show it: ";
        const std::size_t at = line.find(head);
        ASSERT_NE(at, std::string::npos) << line;
        // Nothing in the line acts on a terminal.
        for (const char ch : line.substr(0, line.size() - 1))
            EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) << line;
        std::vector<std::string> expected = {"murvex"};
        if (c.dashes) expected.push_back("--");
        expected.insert(expected.end(), {c.place, c.folder});
        EXPECT_EQ(words_of(line.substr(at + head.size(), line.size() - at - head.size() - 1)),
                  expected)
            << line;
    }
    // Plain names go as they are.
    EXPECT_EQ(con::left_out_report(
                  "murvex", "vrk-0197.zip",
                  {{"ARTIST1/", "a folder inside the pack, not listed", false, "ARTIST1"}}),
              "murvex: vrk-0197.zip: ARTIST1/ left out: a folder inside the pack, not listed; to "
              "show it: murvex vrk-0197.zip ARTIST1\n");
}

}  // namespace
