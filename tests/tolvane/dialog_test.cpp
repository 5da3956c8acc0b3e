// Whole runs of tolvane: the application file byte for byte, and the form as
// the applicant saw it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/run/keyscript.h"
#include "support/run.h"
#include "tolvane/screens.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using vtest::RunOptions;
using vtest::TempDir;

// Key scripts use quoted runs for typed characters and bare words for single named keys.
const std::string example = R"("Nova" Enter "anon" Enter "555" Enter "none" Enter )";
// Four Enters leave all four text fields empty.
const std::string empty_fields = "Enter Enter Enter Enter ";

struct Application {
    vtest::RunResult result;
    std::string file;
    bool file_exists = false;
};

// Runs tolvane in dir with keys as its whole input. It reads back VORKAAPP.TXT only if the run
// left it as a regular file, otherwise file stays empty and file_exists false.
Application send(const TempDir& dir, const std::string& keys) {
    Application r;
    r.result = vtest::run(TOLVANE_BIN, dir.path(), RunOptions{keys, {}});
    r.file_exists = fs::is_regular_file(dir.path() / "VORKAAPP.TXT");
    if (r.file_exists) r.file = vtest::read_file(dir.path() / "VORKAAPP.TXT");
    return r;
}

// The screen as it stood when the program asked for the key after `prefix`.
vtest::Snapshot after(const Application& r, const std::string& prefix) {
    char name[16];
    // Snapshots are named by the 1-based number of the key being waited for, four digits wide. If
    // prefix parses to 5 keys, the program was asking for the 6th, so the name is 0006.
    std::snprintf(name, sizeof name, "%04zu", con::KeyScript::parse(prefix).size() + 1);
    return vtest::snapshot(r.result, name);
}

bool shows(const vtest::Snapshot& s, const ScreenImage& img) {
    // True only when the snapshot's video memory has the image's exact byte size and content.
    return s.vram.size() == sizeof img && std::memcmp(s.vram.data(), img.data(), sizeof img) == 0;
}

// A finished text field on row `row`: the typed bytes in light red, the rest
// of the area blanked with black dots, grey brackets.
void expect_finished(const vtest::Snapshot& s, int row, int left, int right,
                     const std::string& typed) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(s.ch(left - 1, row), '[');
    EXPECT_EQ(s.attr(left - 1, row), 0x08);
    // Column left holds typed[0], the next column typed[1], and so on. Every column past the typed
    // bytes must be a black dot.
    for (int c = left; c <= right; ++c) {
        std::size_t i = static_cast<std::size_t>(c - left);
        if (i < typed.size()) {
            EXPECT_EQ(s.ch(c, row), static_cast<unsigned char>(typed[i])) << c;
            EXPECT_EQ(s.attr(c, row), 0x0C) << c;
        } else {
            EXPECT_EQ(s.ch(c, row), '.') << c;
            EXPECT_EQ(s.attr(c, row), 0x00) << c;
        }
    }
    EXPECT_EQ(s.ch(right + 1, row), ']');
    EXPECT_EQ(s.attr(right + 1, row), 0x08);
}

// One run of the text fields: the keys typed, the exact file lines they should produce, and what
// each field shows afterwards.
struct TextCase {
    const char* name;
    std::string fields;              // keys for fields 0-3
    std::string file;                // the four lines they give
    std::vector<std::string> shown;  // what fields 0-3 show afterwards
};

TEST(TolvaneDialog, TextFieldsAreWrittenAsTypedAndShownInRed) {
    const std::string az = "ABCDEFGHIJKLMNOPQRSTUVW";  // 23: a full field
    // A field ends on Enter, which is written as \r before the line's \r\n. It also ends on the
    // key after it fills up, which is not written, so only \r\n follows. "X" and "1" vanish that
    // way in the fourth case. Backspace is written as \b only when something is typed, and an
    // extended key fills two places. Area code "55" Left thus keeps 55 and \0, and K ends the
    // field.
    const TextCase cases[] = {
        {"the example",
         example,
         "handle: Nova\r\r\nreal name: anon\r\r\narea code: 555\r\naffiliations: none\r\r\n",
         {"Nova", "anon", "555", "none"}},
        {"Enter at once",
         empty_fields,
         "handle: \r\r\nreal name: \r\r\narea code: \r\r\naffiliations: \r\r\n",
         {"", "", "", ""}},
        {"full, then Enter",
         "\"" + az + "\" Enter \"" + az + "\" Enter \"123\" Enter \"x\" Enter ",
         "handle: " + az + "\r\nreal name: " + az + "\r\narea code: 123\r\naffiliations: x\r\r\n",
         {az, az, "123", "x"}},
        {"one key too many is lost",
         "\"" + az + "X\" \"anon\" Enter \"5551\" \"none\" Enter ",
         "handle: " + az + "\r\nreal name: anon\r\r\narea code: 555\r\naffiliations: none\r\r\n",
         {az, "anon", "555", "none"}},
        {"backspace in the middle",
         R"("Novx" Backspace "a" Enter )" + std::string("Enter Enter Enter "),
         "handle: Novx\ba\r\r\nreal name: \r\r\narea code: \r\r\naffiliations: \r\r\n",
         {"Nova", "", "", ""}},
        {"backspace first, and past the start",
         "Backspace \"" + az + "\" Enter " + R"("ab" Backspace Backspace Backspace "c" Enter )" +
             R"(Backspace "555" Backspace "7" Enter Enter )",
         "handle: " + az + "\r\nreal name: ab\b\bc\r\r\narea code: 555\b7\r\naffiliations: \r\r\n",
         {az, "c", "557", ""}},
        {"extended keys are two codes",
         R"("ab" Left Enter "x" F1 Enter "55" Left "none" Enter )",
         "handle: ab\0K\r\r\nreal name: x\0;\r\r\narea code: 55\0\r\naffiliations: none\r\r\n"s,
         {"ab\0K"s, "x\0;"s, "55\0"s, "none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The first Enter passes the title. After the fields, Enter takes the first position, n
        // answers the board question and x leaves the closing screen.
        const std::string keys = "Enter " + c.fields + "Enter n x";
        Application r = send(dir, keys);
        EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
        // The file ends right after the sysop answer, with no line break.
        EXPECT_EQ(r.file, c.file + "ansi: Y\r\nsysop: N");

        auto form = after(r, "Enter " + c.fields);  // waiting for the position
        // The area code field is three wide (37 to 39); the others run to 59.
        const int rows[] = {5, 6, 7, 8};
        const int rights[] = {59, 59, 39, 59};
        for (int i = 0; i < 4; ++i) expect_finished(form, rows[i], 37, rights[i], c.shown[i]);
    }
}

TEST(TolvaneDialog, PositionMovesWithTheArrowsAndWraps) {
    // Up and Down move round the four positions and wrap at both ends, and "H" and "P" move the
    // same way. Enter, Space, ";" and "O" choose, so F1 and End choose through their second codes.
    // Other keys, Left, Right and Home among them, change nothing.
    struct Case {
        const char* keys;
        const char* chosen;
        int row;
    } cases[] = {
        {"Enter", "ansi", 10},
        {"Down Enter", "vga", 11},
        {"Up Enter", "courier", 13},    // from the first up to the last
        {"Up Down Space", "ansi", 10},  // and from the last down to the first
        {"Down Down Down Down ;", "ansi", 10},
        {"Up Up O", "lit", 12},
        {"P P Enter", "lit", 12},
        {"H Enter", "courier", 13},
        {"Down F1", "vga", 11},  // F1's second code is ";"
        {"End", "ansi", 10},     // End's is "O"
        {"x Esc Tab Left Right Home Enter", "ansi", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TempDir dir;
        const std::string before = "Enter " + empty_fields + c.keys + " ";
        Application r = send(dir, before + "n x");
        EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
        EXPECT_EQ(r.file, "handle: \r\r\nreal name: \r\r\narea code: \r\r\naffiliations: \r\r\n" +
                              std::string(c.chosen) + ": Y\r\nsysop: N");
        auto s = after(r, before);
        // Rows 10 to 13 each keep [ ] at columns 38 and 40. Only the chosen row shows a light-red
        // Y at 39.
        for (int row = 10; row <= 13; ++row) {
            EXPECT_EQ(s.ch(38, row), '[');
            EXPECT_EQ(s.ch(40, row), ']');
            if (row == c.row) {
                EXPECT_EQ(s.ch(39, row), 'Y');
                EXPECT_EQ(s.attr(39, row), 0x0C);
            } else {
                EXPECT_NE(s.ch(39, row), 'Y');
                EXPECT_NE(s.attr(39, row), 0x0C);
            }
        }
        // The board question is the active field now.
        EXPECT_EQ(s.ch(48, 15), '.');
        // The board question's first cell carries 0x0F, as select leaves an active field.
        EXPECT_EQ(s.attr(48, 15), 0x0F);
    }
}

TEST(TolvaneDialog, PositionsLeftBehindAreBlanked) {
    TempDir dir;
    // Up from the first position wraps to Courier. ANSi is left behind, and VGA and LiT are never
    // visited.
    const std::string before = "Enter " + empty_fields + "Up ";
    Application r = send(dir, before + "Enter n x");
    auto on_courier = after(r, before);
    EXPECT_EQ(on_courier.ch(39, 10), '.');
    EXPECT_EQ(on_courier.attr(39, 10), 0x00);  // left: a black dot
    EXPECT_EQ(on_courier.ch(39, 13), '.');
    EXPECT_EQ(on_courier.attr(39, 13), 0x0F);  // selected: a white dot
    EXPECT_EQ(on_courier.ch(39, 11), ' ');
    EXPECT_EQ(on_courier.attr(39, 11), 0x0F);  // never visited: as the form has it
}

TEST(TolvaneDialog, BoardFieldsFollowAYes) {
    const std::string board_fields =
        R"("Ember Vault" Enter "555" Enter "1234567" Enter "none" Enter "ansi" Enter )";
    const std::string written =
        "sysop: Y\r\nbbs name: Ember Vault\r\r\nbbs area code: 555\r\n"
        "bbs phone number: 1234567\r\nNUP: none\r\r\nbbs focus: ansi\r\r\n";
    // Both cases of y open the board fields, which follow sysop: Y in the file.
    for (const char* yes : {"y", "Y"}) {
        SCOPED_TRACE(yes);
        TempDir dir;
        // Down Enter picks VGA, written as vga: Y, before the yes.
        const std::string start = "Enter " + example + "Down Enter " + yes + " ";
        Application r = send(dir, start + board_fields + "x");
        EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
        EXPECT_EQ(r.file,
                  "handle: Nova\r\r\nreal name: anon\r\r\narea code: 555\r\n"
                  "affiliations: none\r\r\nvga: Y\r\n" +
                      written);

        auto on_name = after(r, start);
        EXPECT_EQ(on_name.ch(48, 15), 'Y');
        EXPECT_EQ(on_name.attr(48, 15), 0x0C);

        // Typing the phone number: brackets over the blank frame of row 17.
        auto on_phone = after(r, start + R"("Ember Vault" Enter "555" Enter )");
        expect_finished(on_phone, 17, 37, 39, "555");
        EXPECT_EQ(on_phone.text(17, 41, 49), "[.......]");
        EXPECT_EQ(on_phone.attr(41, 17), 0x08);
        EXPECT_EQ(on_phone.attr(49, 17), 0x08);
        for (int c = 42; c <= 48; ++c) EXPECT_EQ(on_phone.attr(c, 17), 0x0F) << c;

        auto on_nup = after(r, start + R"("Ember Vault" Enter "555" Enter "1234567" Enter )");
        // After the phone number, row 17 holds two finished fields: area code 37 to 39, digits 42
        // to 48.
        expect_finished(on_nup, 16, 37, 59, "Ember Vault");
        expect_finished(on_nup, 17, 42, 48, "1234567");
    }
}

TEST(TolvaneDialog, AnyOtherAnswerEndsTheFileWithN) {
    // Every answer other than y or Y ends the file with sysop: N and leaves the closing screen.
    // That includes Enter, Esc, a digit and an extended key.
    for (const char* answer : {"n", "N", "Enter", "Esc", "1", "Down"}) {
        SCOPED_TRACE(answer);
        TempDir dir;
        Application r = send(dir, "Enter " + example + "Enter " + answer + " x");
        EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
        EXPECT_EQ(r.file,
                  "handle: Nova\r\r\nreal name: anon\r\r\narea code: 555\r\n"
                  "affiliations: none\r\r\nansi: Y\r\nsysop: N");
        EXPECT_TRUE(shows(vtest::snapshot(r.result, "final"), tolvane::APPEND));
    }
}

TEST(TolvaneDialog, TitleWaitsForEnterOnly) {
    TempDir dir;
    // Only Enter leaves the title screen. The keys before it, code:10 among them, are read and
    // ignored.
    Application r = send(dir, "x Esc Space Down Tab code:10 Enter");
    // Exit code 3 means the key script ran out while the program was still waiting in the first
    // field.
    EXPECT_EQ(r.result.exit_code, 3);  // the script ended in the first field
    auto first = vtest::snapshot(r.result, "0001");
    EXPECT_TRUE(shows(first, tolvane::TITLE));
    // The title is shown with the cursor hidden at 1,1, attribute 0x0F and a full-screen window.
    EXPECT_FALSE(first.flag("cursor_visible"));
    EXPECT_EQ(first.number("attr"), 0x0F);
    EXPECT_EQ(first.list("cursor"), (std::vector<long>{1, 1}));
    EXPECT_EQ(first.list("window"), (std::vector<long>{1, 1, 80, 25}));
    EXPECT_TRUE(shows(after(r, "x Esc Space Down Tab code:10"), tolvane::TITLE));

    auto form = after(r, "x Esc Space Down Tab code:10 Enter");
    EXPECT_EQ(form.text(5, 36, 60), "[.......................]");
    EXPECT_EQ(form.attr(37, 5), 0x0F);
    EXPECT_FALSE(form.flag("cursor_visible"));
    EXPECT_TRUE(r.file_exists);  // opened, and the first label written, with the form
    EXPECT_EQ(r.file, "handle: ");
}

TEST(TolvaneDialog, EndsOnTheClosingScreenWithTheCursorBelowIt) {
    TempDir dir;
    const std::string keys = "Enter " + example + "Enter n Enter";
    Application r = send(dir, keys);
    EXPECT_EQ(r.result.exit_code, 0);
    // Nothing is printed to standard output; the closing screen exists only in the console state
    // captured as final.
    EXPECT_EQ(r.result.out, "");
    auto end = vtest::snapshot(r.result, "final");
    EXPECT_TRUE(shows(end, tolvane::APPEND));
    EXPECT_TRUE(shows(after(r, "Enter " + example + "Enter n"), tolvane::APPEND));
    EXPECT_EQ(end.number("attr"), 0x07);
    // The cursor ends visible at column 1 of row 24 with attribute 0x07. keys_read equal to the
    // script's length shows that every key was consumed.
    EXPECT_EQ(end.list("cursor"), (std::vector<long>{1, 24}));
    EXPECT_TRUE(end.flag("cursor_visible"));
    EXPECT_EQ(end.number("keys_read"), static_cast<long>(con::KeyScript::parse(keys).size()));
}

}  // namespace
