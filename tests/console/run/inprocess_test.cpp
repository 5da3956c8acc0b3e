// Programs run inside the test process, one after another, as the
// whole-program fuzzers run them: each on a fresh PC, each end coming back as
// an exit code, and what a program left behind taken back.
#include "console/run/inprocess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "console/console.h"
#include "console/run/session.h"
#include "support/current_dir.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

con::InProcessSetup keys(const char* script) {
    con::InProcessSetup s;
    s.keys = con::KeyScript::parse(script);
    return s;
}

int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class InProcess : public ::testing::Test {
protected:
    vtest::TempDir dir_;
    vtest::CurrentDir here_{dir_.path()};
};

TEST_F(InProcess, EveryWayOutBecomesTheExitCode) {
    dir_.write("PIC.VRK", "picture");
    struct Case {
        const char* name;
        int (*entry)();
        const char* keys;
        int code;
        std::size_t far_blocks, open_files;
        const char* out;
    } cases[] = {
        {"main returns",
         [] {
             con::outbyte('a');
             return 5;
         },
         "", 5, 0, 0, "a"},
        {"exit with a block and a file held",
         []() -> int {
             con::farmalloc(1000);
             con::fopen("PIC.VRK", "rb");
             con::outprintf("bye");
             con::exit(1);
         },
         "", 1, 1, 1, "bye"},
        {"keys run out",
         []() -> int {
             for (;;) con::getch();
         },
         "Enter x Up", con::exit_keys_ended, 0, 0, ""},
    };
    const int descriptors = open_descriptors();
    for (const auto& c : cases) {
        const con::InProcessRun r = con::run_in_process(c.entry, keys(c.keys));
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_EQ(r.far_blocks, c.far_blocks) << c.name;
        EXPECT_EQ(r.open_files, c.open_files) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        // Taken back: nothing held, no descriptor left open.
        EXPECT_TRUE(con::Session::get().far_blocks.empty()) << c.name;
        EXPECT_TRUE(con::Session::get().open_files.empty()) << c.name;
        EXPECT_EQ(open_descriptors(), descriptors) << c.name;
    }
    EXPECT_EQ(con::Session::get().machine.keys_read, 3u) << "Enter, x and Up, all of the script";
}

TEST_F(InProcess, EachRunStartsOnAFreshPc) {
    dir_.write("a long picture name.vrk", "x");
    // Leaves its marks everywhere: screen, attribute, a half-read extended
    // key, a DOS name given out, a disk set to fail, little memory.
    auto messy = [] {
        con::textattr(0x4E);
        con::cprintf("dirty");
        con::getch();  // the 0 of Up; its scan code stays pending
        con::ffblk blk;
        con::dirfirst("*.*", &blk, con::attr_normal);
        return 0;
    };
    con::InProcessSetup first = keys("Up");
    first.memory = 10;
    first.opens_before_failure = 0;
    ASSERT_EQ(con::run_in_process(messy, std::move(first)).code, 0);

    auto look = []() -> int {
        const con::Machine& m = con::Session::get().machine;
        if (m.attr() != con::Machine{}.attr() || m.cell(0, 0).ch != ' ' || m.keys_read != 0)
            return 10;
        if (con::getch() != 'x') return 11;  // not the scan code left over
        if (!con::farmalloc(1000)) return 12;
        con::File* f = con::fopen("ALONGP~1.VRK", "rb");  // the alias given afresh
        if (!f) return 13;
        con::exit(0);
    };
    EXPECT_EQ(con::run_in_process(look, keys("x")).code, 0);
}

}  // namespace
