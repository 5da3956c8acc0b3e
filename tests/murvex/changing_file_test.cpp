// A picture that changes while a viewer is at it: between the scan and Enter,
// between the size check and the first pass, between the two passes. Each
// viewer either goes back to the menu (no file there any more), ends the
// program with "File not found" (a file listed but not opened), or shows the
// picture as it was when read: the very screen a file that always had those
// bytes gives, whatever the earlier look at it said.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "console/console.h"
#include "console/run/session.h"
#include "murvex/filelist.h"
#include "murvex/textview/viewtext.h"
#include "murvex/vga/views.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer/menuscreen.h"
#include "support/current_dir.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

std::string lines(int n, const char* before = "") {
    std::string s = before;
    char buf[16];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(buf, sizeof buf, "Line %05d\r\n", i);
        s += buf;
    }
    return s;
}
const std::string esc = "\x1b[1;33m";
const std::string big = lines(17000, esc.c_str());  // over 198,000 bytes

struct Viewer {
    const char* name;
    int (*view)();
};
const Viewer viewers[] = {{"text", murvex::viewtext},
                          {"320x200", [] { return murvex::viewvga(murvex::vga320); }},
                          {"640x480", [] { return murvex::viewvga(murvex::vga640); }}};

enum class Outcome { menu, picture, too_big, not_found };

struct Case {
    const char* what;
    int at;  // 0: after the scan, before Enter; n: before the n-th open of the viewing
    std::string before;
    std::function<void(const fs::path&)> change;
    Outcome outcome;
    std::string shown = "";       // for a picture: the bytes it is shown as
    std::string shown_text = "";  // the text viewer's, where it differs (it stops at 198,000 bytes)
};

std::function<void(const fs::path&)> rewrite(std::string bytes) {
    return [bytes](const fs::path& p) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    };
}
void remove(const fs::path& p) { fs::remove(p); }
void fifo(const fs::path& p) {
    fs::remove(p);
    mkfifo(p.c_str(), 0644);
}
void directory(const fs::path& p) {
    fs::remove(p);
    fs::create_directory(p);
}
void selflink(const fs::path& p) {
    fs::remove(p);
    fs::create_symlink(p.filename(), p);
}
// A link to a picture beside it, which the viewer must not show in its place.
void otherlink(const fs::path& p) {
    fs::remove(p);
    std::ofstream(p.parent_path() / "other.txt", std::ios::binary) << lines(3);
    fs::create_symlink("other.txt", p);
}

class ChangingFile : public ::testing::Test {
protected:
    void SetUp() override { murvex::resetsettings(); }
    void TearDown() override {
        con::Session& s = con::Session::get();
        con::test_hooks().before_open = nullptr;
        s.settings.snapshots.clear();
        s.restart(con::KeyScript{});
        murvex::resetsettings();
    }

    // A fresh PC whose keyboard holds `keys`, PIC.VRK holding `bytes`, and
    // the file list scanned: the menu just before Enter.
    void scanned(const std::string& bytes, const char* keys = "x Esc") {
        con::Session& s = con::Session::get();
        s.restart(con::KeyScript::parse(keys));
        fs::remove_all(snaps_);
        fs::create_directory(snaps_);
        s.settings.snapshots = snaps_.string();
        fs::remove_all(pic_);
        dir_.write("PIC.VRK", bytes);
        murvex::scanfiles();
    }
    // Changes the file at the moment the case names.
    void arm(const Case& c) {
        if (c.at == 0) {
            c.change(pic_);
            return;
        }
        con::test_hooks().before_open = [this, &c, opens = 0](const char*) mutable {
            if (++opens == c.at) c.change(pic_);
        };
    }
    // The screen when the viewer first waited for a key.
    vtest::Snapshot first_wait() const {
        vtest::RunResult r;
        r.snapshots = snaps_;
        return vtest::snapshot(r, "0001");
    }
    vtest::Snapshot final_screen() const {
        vtest::RunResult r;
        r.snapshots = snaps_;
        return vtest::snapshot(r, "final");
    }

    static con::Machine& machine() { return con::Session::get().machine; }

    vtest::TempDir dir_;
    vtest::CurrentDir here_{dir_.path()};
    fs::path pic_ = dir_.path() / "PIC.VRK";
    fs::path snaps_ = dir_.path() / "snap";
};

TEST_F(ChangingFile, EachViewerReadsThePictureAsItIsThenOrSaysItIsGone) {
    const Case cases[] = {
        {"gone after the scan", 0, lines(60), remove, Outcome::menu},
        {"a FIFO in its place after the scan", 0, lines(60), fifo, Outcome::menu},
        {"a directory in its place after the scan", 0, lines(60), directory, Outcome::menu},
        {"a link to itself in its place after the scan", 0, lines(60), selflink, Outcome::menu},
        {"a link to another file in its place after the scan", 0, lines(60), otherlink,
         Outcome::menu},
        {"shrunk after the scan", 0, lines(60), rewrite(lines(3)), Outcome::picture, lines(3)},
        {"grown after the scan", 0, lines(60), rewrite(lines(3000)), Outcome::picture, lines(3000)},
        {"grown past 198,000 bytes after the scan", 0, lines(60), rewrite(big), Outcome::too_big,
         big},
        // The size is taken; the picture area of a file with escapes is
        // reckoned from it.
        {"grown after the size check", 1, lines(60, esc.c_str()), rewrite(lines(3000, esc.c_str())),
         Outcome::picture, lines(3000, esc.c_str())},
        {"grown past 198,000 bytes after the size check", 1, lines(60, esc.c_str()), rewrite(big),
         Outcome::picture, big, big.substr(0, 198000)},
        {"shrunk after the size check", 1, lines(60, esc.c_str()), rewrite(lines(3, esc.c_str())),
         Outcome::picture, lines(3, esc.c_str())},
        {"gone after the size check", 1, lines(60), remove, Outcome::not_found},
        {"a FIFO in its place after the size check", 1, lines(60), fifo, Outcome::not_found},
        {"a link to another file in its place after the size check", 1, lines(60), otherlink,
         Outcome::not_found},
        // The first pass has counted the lines and looked for escapes.
        {"grown, with escapes now, between the passes", 2, lines(3),
         rewrite(lines(3000, esc.c_str())), Outcome::picture, lines(3000, esc.c_str())},
        {"shrunk between the passes", 2, lines(3000), rewrite(lines(3)), Outcome::picture,
         lines(3)},
        {"gone between the passes", 2, lines(60), remove, Outcome::not_found},
        // Each viewer first looks at what the file is, so its pre-scan is
        // the second open and its drawing the third.
        {"grown, with escapes now, between the pre-scan and the drawing", 3, lines(3),
         rewrite(lines(3000, esc.c_str())), Outcome::picture, lines(3000, esc.c_str())},
        {"shrunk between the pre-scan and the drawing", 3, lines(3000), rewrite(lines(3)),
         Outcome::picture, lines(3)},
        {"gone between the pre-scan and the drawing", 3, lines(60), remove, Outcome::not_found},
    };
    for (const Viewer& v : viewers)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(v.name) + " viewer, " + c.what);
            const bool text = v.view == murvex::viewtext;
            Outcome outcome = c.outcome;
            if (outcome == Outcome::too_big && !text)
                outcome = Outcome::picture;  // only the text viewer has a limit

            std::string expected_vram, expected_pixels;
            if (outcome == Outcome::picture) {
                scanned(text && !c.shown_text.empty() ? c.shown_text : c.shown);
                v.view();
                const vtest::Snapshot s = first_wait();
                ASSERT_TRUE(s.exists);
                expected_vram = s.vram;
                expected_pixels = s.pixels;
            }

            scanned(c.before);
            arm(c);
            switch (outcome) {
            case Outcome::menu:
                EXPECT_EQ(v.view(), 0);
                EXPECT_EQ(machine().mode(), 3);
                EXPECT_EQ(std::memcmp(machine().textpage(), &murvex::menuscreen, 4000), 0);
                EXPECT_EQ(machine().attr(), 15);
                EXPECT_EQ(machine().keys_read, 0u);
                break;
            case Outcome::picture: {
                EXPECT_EQ(v.view(), 0);
                const vtest::Snapshot s = first_wait();
                ASSERT_TRUE(s.exists);
                EXPECT_TRUE(s.vram == expected_vram) << "the text screen differs";
                EXPECT_TRUE(s.pixels == expected_pixels) << "the VGA screen differs";
                break;
            }
            case Outcome::too_big:
                EXPECT_EQ(v.view(), 0);
                EXPECT_EQ(first_wait().text(3, 1, 21), "File is too big, man.");
                break;
            case Outcome::not_found:
                EXPECT_EXIT(v.view(), ::testing::ExitedWithCode(1), "");
                const vtest::Snapshot s = final_screen();
                ASSERT_TRUE(s.exists);
                EXPECT_EQ(s.number("mode"), 3);
                EXPECT_EQ(s.text(3, 1, 14), "File not found");
                break;
            }
            con::test_hooks().before_open = nullptr;
        }
}

}  // namespace
