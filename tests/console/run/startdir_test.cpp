// A start directory for runs in process, as the whole-program fuzzer gives
// murvex a pack: the program sees the archive, a path that cannot be entered
// ends the run before the program starts, and the next run is on the Linux
// directory again.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/dos/archive.h"
#include "console/run/inprocess.h"
#include "console/run/session.h"
#include "support/current_dir.h"
#include "support/packs.h"
#include "support/run.h"

namespace {

// What the program saw: every name the search gives, and the first byte of
// each file.
std::string seen;

int list_and_read() {
    seen.clear();
    con::ffblk blk;
    for (int r = con::dirfirst("*.*", &blk, con::attr_normal); r == 0; r = con::dirnext(&blk)) {
        con::File* f = con::fopen(blk.ff_name, "rb");
        seen += std::string(blk.ff_name) + "=" +
                (f ? std::string(1, char(con::readbyte(f))) : "-") + " ";
        if (f) con::fclose(f);
    }
    return 0;
}

TEST(StartDir, ARunInProcessStartsInTheArchiveItIsGiven) {
    if (!con::archives_supported) GTEST_SKIP() << "built without libarchive";
    vtest::TempDir dir;
    dir.write("DISK.VRK", "d");
    vtest::make_zip(dir.path() / "pack.zip", {{"PACK/A.VRK", "a"}, {"PACK/OLD.VRK", "o", 6}});
    vtest::CurrentDir here(dir.path());

    con::InProcessSetup setup;
    setup.start_dir = "pack.zip";
    con::InProcessRun r = con::run_in_process(list_and_read, setup);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(seen, "A.VRK=a ");
    EXPECT_EQ(r.err.find(": pack.zip: PACK/OLD.VRK left out: "),
              std::string(program_invocation_short_name).size())
        << r.err;
    EXPECT_EQ(con::Session::get().dos.archive(), nullptr);

    setup.start_dir = "nothere.zip";
    seen = "not run";
    r = con::run_in_process(list_and_read, setup);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(seen, "not run");
    EXPECT_EQ(r.err, std::string(program_invocation_short_name) +
                         ": nothere.zip: No such file or directory\n");

    r = con::run_in_process(list_and_read, {});
    EXPECT_EQ(seen, "DISK.VRK=d PACK.ZIP=P ");
}

}  // namespace
