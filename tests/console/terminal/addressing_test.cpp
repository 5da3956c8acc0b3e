// Which terminals the terminal display refuses: those whose terminfo entry
// has no ANSI cursor addressing, and names of no known terminal.
#include "console/terminal/addressing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// The cursor addressing that every accepted entry here carries; glass52 gets a different
// addressing string and is refused as not taking ANSI sequences.
const std::string ansi_cup = "\x1b[%i%p1%d;%p2%dH";

// Writes v low byte first in `bytes` bytes. Because each byte is masked after an arithmetic shift,
// negatives come out as all 0xFF: word(-1) is two 0xFF bytes, while word(80, 4) is 80 followed by
// three zero bytes.
std::string word(int v, int bytes = 2) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A compiled entry as tic writes one: names, no booleans, one number, then
// `strings` string capabilities of which only the cursor addressing (the
// eleventh) is set, to `cup` (or -1 absent, -2 cancelled).
std::string entry(const std::string& names, std::optional<std::string> cup, int cup_offset = 0,
                  bool extended = false, int strings = 11) {
    // The string table holds only the cup string and its terminator, or nothing at all, so for
    // hardcopy the header gives a table size of 0.
    const std::string table = cup ? *cup + '\0' : "";
    // Six header words: a marker for the layout, the names' length counting its terminator, zero
    // booleans, one number, the string count and the table size.
    std::string e = word(extended ? 01036 : 0432) + word(static_cast<int>(names.size()) + 1) +
                    word(0) + word(1) + word(strings) + word(static_cast<int>(table.size()));
    e += names + '\0';
    // Header plus names can end on an odd byte, as with "ansi-hex" (12 + 9 = 21). The pad byte
    // puts the numbers on an even offset, as the compiled format requires.
    if (e.size() % 2) e += '\0';
    e += word(80, extended ? 4 : 2);
    // Only index 10 may point into the table; every other offset is -1. cancelled gets -2 even
    // though its table still holds the string, and fewstrings' five offsets never reach index 10.
    for (int i = 0; i < strings; ++i) e += word(i == 10 ? (cup ? cup_offset : -1) : -1);
    return e + table;
}

TEST(TerminalAddressing, OnlyTerminalsThatPlaceTheCursorTheAnsiWayAreTaken) {
    vtest::TempDir dir;
    const auto put = [&](const std::string& sub, const std::string& name,
                         const std::string& bytes) {
        fs::create_directories(dir.path() / sub);
        std::ofstream(dir.path() / sub / name, std::ios::binary) << bytes;
    };
    put("a", "ansi-test", entry("ansi-test|a test terminal", ansi_cup));
    put("a", "ansi-wide", entry("ansi-wide", ansi_cup, 0, true));
    put("61", "ansi-hex", entry("ansi-hex", ansi_cup));  // the layout of macOS and others
    put("h", "hardcopy", entry("hardcopy", std::nullopt));
    put("c", "cancelled", entry("cancelled", ansi_cup, -2));
    put("f", "fewstrings", entry("fewstrings", std::nullopt, 0, false, 5));
    put("g", "glass52", entry("glass52", "\x1bY%p1%' '%+%c%p2%' '%+%c"));
    put("x", "xterm-nocup", entry("xterm-nocup", std::nullopt));
    put("x", "xterm-garbled", "not a terminfo entry at all");
    put("g", "garbled", "not a terminfo entry at all");
    // Counting 12 header bytes, 6 of names, 2 for the number and 22 of offsets, the first 30 bytes
    // end partway through the string offsets, so the entry must not be read past its end.
    put("s", "short", entry("short", ansi_cup).substr(0, 30));  // cut off in its table
    put("d", "dumb", entry("dumb", ansi_cup));                  // whatever an entry says

    const struct Case {
        std::string term, refusal;  // "" when taken
    } cases[] = {
        {"ansi-test", ""},
        {"ansi-wide", ""},
        {"ansi-hex", ""},
        {"hardcopy", "TERM=hardcopy cannot move the cursor"},
        {"cancelled", "TERM=cancelled cannot move the cursor"},
        {"fewstrings", "TERM=fewstrings cannot move the cursor"},
        {"glass52", "TERM=glass52 does not take ANSI cursor sequences"},
        {"xterm-nocup", "TERM=xterm-nocup cannot move the cursor"},  // the entry has the word
        {"xterm-garbled", ""},  // no entry to go by: the family's name
        {"xterm-kitty", ""},    // no entry here at all
        {"tmux-256color", ""},
        {"garbled", "TERM=garbled is a terminal unknown here (no terminfo entry)"},
        {"short", "TERM=short is a terminal unknown here (no terminfo entry)"},
        {"nosuch", "TERM=nosuch is a terminal unknown here (no terminfo entry)"},
        {"dumb", "TERM=dumb cannot move the cursor"},
        {"dumb-emacs-ansi", "TERM=dumb-emacs-ansi cannot move the cursor"},
        {"unknown", "TERM=unknown cannot move the cursor"},
        {"../a/ansi-test", "TERM=../a/ansi-test is a terminal unknown here (no terminfo entry)"},
        {"xterm\x1b[2J", "TERM=xterm\\x1b[2J is a terminal unknown here (no terminfo entry)"},
        {"", "TERM is not set, so the terminal's kind is unknown"},
    };
    // Only the temporary directory is searched, so the machine's own entries cannot change these
    // answers. xterm-kitty and tmux-256color are taken with no entry anywhere, while
    // dumb-emacs-ansi and unknown are refused without one.
    for (const Case& c : cases)
        EXPECT_EQ(con::cursor_refusal(c.term, {dir.path().string()}), c.refusal) << c.term;
}

// Checks only the names whose entry file exists in one of the system directories, and expects vt52
// to be refused. When none of them exists, nothing has been checked and the test is skipped.
TEST(TerminalAddressing, TheMachinesOwnEntriesAreRead) {
    const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo",
                                             "/usr/share/terminfo"};
    const struct Case {
        const char* term;
        bool taken;
    } cases[] = {
        {"xterm", true}, {"linux", true}, {"screen", true}, {"vt100", true}, {"vt52", false}};
    int found = 0;
    for (const Case& c : cases) {
        bool here = false;
        for (const auto& d : system)
            here = here || fs::exists(fs::path(d) / std::string(1, c.term[0]) / c.term);
        if (!here) continue;
        ++found;
        EXPECT_EQ(con::cursor_refusal(c.term, system).empty(), c.taken) << c.term;
    }
    if (found == 0) GTEST_SKIP() << "no terminfo entries on this machine";
}

// TERMINFO comes first, then $HOME/.terminfo, then the TERMINFO_DIRS entries in order. The empty
// entry in "/a::/b" stands for the four system directories, and those four are appended once more
// after /b. Each variable is then restored, or unset if it was unset before.
TEST(TerminalAddressing, DirectoriesAreSearchedInTheOrderOfNcurses) {
    const char* names[] = {"TERMINFO", "HOME", "TERMINFO_DIRS"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    setenv("TERMINFO", "/mine", 1);
    setenv("HOME", "/home/me", 1);
    setenv("TERMINFO_DIRS", "/a::/b", 1);
    const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo",
                                             "/usr/share/terminfo", "/usr/lib/terminfo"};
    std::vector<std::string> expected = {"/mine", "/home/me/.terminfo", "/a"};
    expected.insert(expected.end(), system.begin(), system.end());
    expected.push_back("/b");
    expected.insert(expected.end(), system.begin(), system.end());
    EXPECT_EQ(con::terminfo_dirs(), expected);
    for (int i = 0; i < 3; ++i)
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
}

}  // namespace
