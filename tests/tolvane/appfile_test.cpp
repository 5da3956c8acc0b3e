/*
 * Checks the application-file helpers on a fixture console. record and recordkey write labels and
 * raw key codes through a text-mode con::File, and the bytes are on disk before the file is
 * closed. A failed write comes back as tolvane::WriteFailed carrying the errno. complain prints
 * its text with the error's message on one screen row, then reads one key.
 */
#include "tolvane/appfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/console_fixture.h"
#include "support/run.h"

namespace {

class AppFile : public vtest::ConsoleTest {};

TEST_F(AppFile, KeysReachTheFileAsTypedInTextMode) {
    vtest::TempDir dir;
    const std::string path = (dir.path() / "app.txt").string();
    con::File* out = con::fopen(path.c_str(), "wt");
    ASSERT_NE(out, nullptr);
    tolvane::record(out, "handle: ");
    // Each key goes out as its code. The codes 0, 75 and 8 stay single bytes, 13 stays a lone
    // carriage return, 10 becomes CR LF in text mode, and 255 stays one byte. So the 8-byte label
    // plus 8 bytes of keys gives the 16 bytes expected below.
    for (int key : {int('N'), 0, 75, 8, 13, 10, 255}) tolvane::recordkey(out, key);
    // Already on disk before the file is closed.
    EXPECT_EQ(vtest::read_file(path), std::string("handle: N\0K\b\r\r\n\xff", 16));
    tolvane::record(out, "\n");
    EXPECT_EQ(con::fclose(out), 0);
    EXPECT_EQ(vtest::read_file(path), std::string("handle: N\0K\b\r\r\n\xff\r\n", 18));
}

TEST_F(AppFile, AFullDiskIsReportedNotIgnored) {
    vtest::TempDir dir;
    con::File* out = con::fopen((dir.path() / "app.txt").c_str(), "wt");
    ASSERT_NE(out, nullptr);
    // Setting writes_before_failure to 0 makes the next write fail. Both record and recordkey must
    // then throw rather than return quietly, and fclose reports -1 afterwards.
    con::test_hooks().writes_before_failure = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0)
                tolvane::record(out, "handle: ");
            else
                tolvane::recordkey(out, 'x');
            ADD_FAILURE() << "no failure reported, attempt " << attempt;
        } catch (const tolvane::WriteFailed& e) {
            EXPECT_EQ(e.err, ENOSPC);
        }
    }
    EXPECT_EQ(con::fclose(out), -1);
}

TEST_F(AppFile, ComplaintStaysOnOneRowAndWaitsForAKey) {
    reset("x");
    tolvane::complain("Could not write VORKAAPP.TXT: ", ENOSPC);
    EXPECT_EQ(row_text(24, 1, 53), "Could not write VORKAAPP.TXT: No space left on device");
    EXPECT_EQ(cell(1, 24).attr, 0x0C);
    EXPECT_EQ(machine().keys_read, 1u);

    reset("x");
    // A message too long for the row is cut at column 80. The last cell still carries the
    // message's attribute and row 25 stays blank.
    tolvane::complain("Cannot create VORKAAPP.TXT because of a reason that is much too long: ",
                      ENAMETOOLONG);
    EXPECT_EQ(cell(80, 24).attr, 0x0C);
    EXPECT_EQ(row_text(25), std::string(80, ' '));  // nothing wrapped onto the last row
}

}  // namespace
