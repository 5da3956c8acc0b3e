// murvex --export, --cat and --info as a user runs them: no terminal, no
// display, the output on a pipe or in a file; --cat's output shown by a real
// terminal emulator in each colour depth.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/pc/cp437.h"
#include "console/run/session.h"
#include "console/terminal/colours.h"
#include "console/terminal/frame.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/picture.h"
#include "murvex/sauce_record.h"
#include "support/emulator.h"
#include "support/run.h"
#ifdef VORK_HAVE_FONT
#include "murvex/convert/commands_fixture.h"
#include "support/png_read.h"
#endif

namespace {

using namespace commands_tests;

TEST(MurvexCommands, CatShowsThePictureInEachColourDepth) {
    TempDir dir;
    dir.write("PIC.VRK", picture());
    LoadedPicture pic;
    // The picture is loaded in this process in text mode so that its cell bytes, not --cat's own
    // output, say what the terminal should show.
    ASSERT_TRUE(loadpicture((dir.path() / "PIC.VRK").c_str(), Viewer::text, pic));
    struct Depth {
        const char* setting;
        con::TermColours depth;
    };
    // Each pass sets VORK_COLORS to one setting and expects colours as that depth renders them;
    // the three cases share the picture file written above.
    for (const Depth d :
         {Depth{"24bit", con::TermColours::truecolour}, Depth{"256", con::TermColours::palette256},
          Depth{"16", con::TermColours::ansi16}}) {
        SCOPED_TRACE(d.setting);
        const auto r = piped(dir, d.setting);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The emulator's 16 rows and 100 columns are more than the picture's 12 by 80, so nothing
        // scrolls off or wraps before the cells are checked.
        Emulator e(16, 100);
        // The pipe carries bare line feeds; through_tty turns each into carriage return and line
        // feed, as a terminal's output processing would, so rows start at column 0.
        e.feed(through_tty(r.out));
        // In 256-colour mode the expected value is whatever the emulator's palette holds for the
        // VGA colour's 256-colour index; in the other depths the cell should hold the VGA colour
        // itself.
        auto rgb = [&](int colour) {
            return d.depth == con::TermColours::palette256 ? e.palette(con::vga_palette256[colour])
                                                           : con::vga_rgb[colour];
        };
        for (int row = 0; row < 12; ++row)
            for (int col = 0; col < 80; ++col) {
                // Each cell is two bytes, glyph then attribute, so a row of 80 cells is 160 bytes:
                // row 1, column 3 has its glyph at 166 and its attribute at 167.
                const uint8_t ch = pic.block[row * 160 + 2 * col],
                              a = pic.block[row * 160 + 2 * col + 1];
                const Emulator::Cell got = e.at(row, col);
                // Bits 4 to 6 of the attribute are the background; without iCE, bit 7 is blink,
                // not a bright background.
                ASSERT_EQ(got.bg, rgb((a >> 4) & 7)) << row << "," << col;
                // A blank glyph draws no ink, so only its background can be checked; its glyph,
                // foreground and blink are left alone.
                if (con::glyph_blank(ch)) continue;
                ASSERT_EQ(got.glyph, con::cp437_shown(ch)) << row << "," << col;
                ASSERT_EQ(got.fg, rgb(a & 15)) << row << "," << col;
                ASSERT_EQ(got.blink, (a & 0x80) != 0) << row << "," << col;
            }
        // The cursor ending on row 12, column 0 shows the final line of 80 black blanks produced
        // no row of its own.
        EXPECT_EQ(e.cursor_row(), 12) << "the black row at the foot is left out";
        EXPECT_EQ(e.cursor_col(), 0);
    }
}

// A picture drawn 160 columns wide in iCE colours, printed with --columns
// 160 and --ice, or with --sauce as its record asks: its rows whole, the
// blink bit a bright background. The options it does not take are refused,
// as is a width out of range.
TEST(MurvexCommands, CatTakesColumnsAndIce) {
    TempDir dir;
    vtest::SauceRecord record;
    // At 160 columns, L lands in column 0, the 158 dots fill columns 1 to 158, R takes 159 and N
    // wraps to row 1; the line end then moves to row 2, where the cursor step of 100 puts C in
    // column 100.
    record.picture = "\x1b[0;5;31;44mL\x1b[0m" + std::string(158, '.') + "RN\r\n\x1b[100CC";
    // The first type-info field is the width and flag bit 1 asks for iCE colours, so --sauce
    // should match --columns 160 --ice.
    record.tinfo[0] = 160;
    record.flags = 1;
    record.font = "IBM EGA";  // no matter to a terminal
    // NULs after the Ctrl-Z, as many files have: the picture still ends there.
    record.padding = std::string(30, '\0');
    record.comments = {"a comment"};
    dir.write("PIC.VRK", record.bytes());
    for (const auto& options :
         std::vector<std::vector<std::string>>{{"--columns", "160", "--ice"}, {"--sauce"}}) {
        SCOPED_TRACE(options[0]);
        vtest::RunOptions opts;
        opts.args = {"--cat"};
        opts.args.insert(opts.args.end(), options.begin(), options.end());
        opts.args.push_back("PIC.VRK");
        opts.env = {{"VORK_COLORS", "24bit"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
        opts.no_terminal = true;
        const auto r = vtest::run(MURVEX_BIN, dir.path(), opts);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The emulator is wider than 160 columns so that column 160 can be checked for being
        // empty.
        Emulator e(8, 170);
        e.feed(through_tty(r.out));
        EXPECT_EQ(e.at(0, 0).glyph, U'L');
        // With iCE the blink bit brightens the blue background (PC colour 1) to colour 9 and the
        // cell does not blink.
        EXPECT_EQ(e.at(0, 0).bg, con::vga_rgb[9]) << "bright blue, not blue";
        EXPECT_FALSE(e.at(0, 0).blink);
        EXPECT_EQ(e.at(0, 159).glyph, U'R');
        EXPECT_EQ(e.at(1, 0).glyph, U'N');
        EXPECT_EQ(e.at(2, 100).glyph, U'C');
        EXPECT_EQ(e.at(0, 160).glyph, 0u) << "nothing past the picture's width";
        EXPECT_EQ(r.out.find("SAUCE"), std::string::npos) << "nor the record";
        EXPECT_EQ(r.out.find("comment"), std::string::npos) << "nor its comments";
    }

    struct Refused {
        std::vector<std::string> args;
        std::string err;
    };
    // Each refusal is a usage error: exit code 2, the message alone on standard error, nothing on
    // standard output.
    const Refused cases[] = {
        {{"--cat", "--columns", "65536", "PIC.VRK"},
         "murvex: --columns takes a whole number from 1 to 65,535; see murvex --help\n"},
        {{"--cat", "--font", "ega", "PIC.VRK"},
         "murvex: no such option for --cat: --font; see murvex --help\n"},
        {{"--cat", "--scale", "2", "PIC.VRK"},
         "murvex: no such option for --cat: --scale; see murvex --help\n"},
        {{"--cat", "--aspect", "PIC.VRK"},
         "murvex: no such option for --cat: --aspect; see murvex --help\n"},
        {{"--cat", "--width", "0", "PIC.VRK"},
         "murvex: --width takes a whole number from 1 to 65,535; see murvex --help\n"},
        {{"--cat", "--width=80x", "PIC.VRK"},
         "murvex: --width takes a whole number from 1 to 65,535; see murvex --help\n"},
        {{"--export", "x.png", "--width", "80", "PIC.VRK"},
         "murvex: no such option for --export: --width; see murvex --help\n"},
        {{"--cat", "--ice"}, "murvex: --cat needs the pictures to show; see murvex --help\n"},
        {{"--cat", "--baud", "299", "PIC.VRK"},
         "murvex: --baud takes bits a second from 300 to 115200; see murvex --help\n"},
        {{"--cat", "--baud=115201", "PIC.VRK"},
         "murvex: --baud takes bits a second from 300 to 115200; see murvex --help\n"},
        {{"--cat", "--baud", "2400x", "PIC.VRK"},
         "murvex: --baud takes bits a second from 300 to 115200; see murvex --help\n"},
        {{"--cat", "PIC.VRK", "--baud"},
         "murvex: --baud takes bits a second from 300 to 115200; see murvex --help\n"},
        {{"--export", "x.png", "--baud", "2400", "PIC.VRK"},
         "murvex: no such option for --export: --baud; see murvex --help\n"},
        {{"--export", "x.png", "--scael=2", "PIC.VRK"},
         "murvex: no such option for --export: --scael=2 (did you mean --scale?); see murvex "
         "--help\n"},
        {{"--gallery", "--job", "2", "site", "PIC.VRK"},
         "murvex: no such option for --gallery: --job (did you mean --jobs?); see murvex --help\n"},
    };
    for (const Refused& c : cases) {
        const auto refused = run_murvex(dir, c.args);
        // The expected message is streamed after the code so a failing case names itself.
        EXPECT_EQ(refused.exit_code, 2) << c.err;
        EXPECT_EQ(refused.err, c.err);
        EXPECT_EQ(refused.out, "");
    }
}

// Output arriving in parts over time, each part with when it came.
struct Arrival {
    double seconds;  // after the program was started
    std::string bytes;
};

// Runs murvex with standard output on a pipe and stamps each read with the seconds since just
// before the spawn, so a paced --cat can be checked for when its bytes left.
std::vector<Arrival> timed_output(const TempDir& dir, const std::vector<std::string>& args) {
    int p[2];
    // O_CLOEXEC keeps both original pipe ends out of the child; only the duplicate on standard
    // output survives exec, so the read end sees end of file once murvex exits.
    EXPECT_EQ(pipe2(p, O_CLOEXEC), 0);
    posix_spawn_file_actions_t acts;
    posix_spawn_file_actions_init(&acts);
    posix_spawn_file_actions_adddup2(&acts, p[1], STDOUT_FILENO);
    // The child starts in the test's directory so the relative picture name resolves there.
    posix_spawn_file_actions_addchdir_np(&acts, dir.path().c_str());
    std::vector<std::string> all = {MURVEX_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // posix_spawn takes non-const char pointers; `all` must stay alive until the spawn returns.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment holds only these two entries, so nothing from the test's own environment
    // changes the colours or locale.
    std::string colours = "VORK_COLORS=16", lang = "LC_ALL=C.UTF-8";
    char* envp[] = {colours.data(), lang.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, MURVEX_BIN, &acts, nullptr, argv.data(), envp), 0);
    posix_spawn_file_actions_destroy(&acts);
    ::close(p[1]);
    std::vector<Arrival> got;
    char buf[65536];
    // A read of 0 is end of file; an interrupted read is retried and any other error ends the loop
    // with what has come so far.
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        const std::chrono::duration<double> at = std::chrono::steady_clock::now() - start;
        got.push_back({at.count(), std::string(buf, static_cast<std::size_t>(n))});
    }
    ::close(p[0]);
    int status = 0;
    // The child is reaped, and it must have exited normally with code 0.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return got;
}

// At a modem's pace the lines leave as the bytes that make them would have
// come, never sooner, and end in exactly what --cat prints at once.
TEST(MurvexCommands, CatAtAModemsPaceEndsInWhatCatPrints) {
    TempDir dir;
    constexpr int rows = 20;
    std::string pic;
    for (int r = 0; r < rows; ++r) {
        pic +=
            "\x1b[1;3" + std::to_string(r % 8) + "m" + std::string(74, static_cast<char>('A' + r));
        // The last row has no line end, so the rows are 20 by 81 bytes with 19 line ends between
        // them: 1,658 bytes.
        if (r + 1 < rows) pic += "\r\n";
    }
    dir.write("PIC.ANS", pic);
    // The same picture printed at once, with the same colours and locale, is what the paced output
    // must end up equal to.
    const auto plain =
        run_murvex(dir, {"--cat", "PIC.ANS"}, {{"VORK_COLORS", "16"}, {"LC_ALL", "C.UTF-8"}});
    ASSERT_EQ(plain.exit_code, 0) << plain.err;

    constexpr unsigned baud = 9600;
    // A byte costs 10 bits on a serial line, a start bit, eight data bits and a stop bit, so about
    // 1.04 ms at 9600 baud.
    const double bytetime = 10.0 / baud;
    const std::vector<Arrival> parts =
        timed_output(dir, {"--cat", "--baud", std::to_string(baud), "PIC.ANS"});
    ASSERT_FALSE(parts.empty());
    std::string all;
    // Row r is whole once its last letter has come: never shown before.
    for (const Arrival& a : parts) {
        all += a.bytes;
        // Each printed row ends in a line feed, so the count is how many rows are complete so far.
        const long whole = std::count(all.begin(), all.end(), '\n');
        if (whole == 0) continue;
        // Row r ends with the last copy of letter 'A' + r in the source; for two whole rows the
        // last B is at offset 163, so 164 bytes, about 171 ms, must have passed.
        const std::size_t needed = pic.rfind(static_cast<char>('A' + whole - 1)) + 1;
        EXPECT_GE(a.seconds, static_cast<double>(needed) * bytetime)
            << whole << " rows had come after " << a.seconds << " s";
    }
    EXPECT_EQ(all, plain.out);
    // The last part cannot come before all 1,658 bytes would have arrived, about 1.73 s.
    EXPECT_GE(parts.back().seconds, static_cast<double>(pic.size()) * bytetime);
    // Drawn over the time, not at its end: the first row (85 ms) well before
    // the last (1.7 s), however loaded the machine.
    EXPECT_GT(parts.size(), 2u);
    EXPECT_GT(parts.back().seconds - parts.front().seconds, 0.8);
}

TEST(MurvexCommands, CatInALocaleThatIsNotUtf8SendsTheCodePagesOwnBytes) {
    TempDir dir;
    // A bright yellow colour change, bytes above 0x7F, a space, and the control-code glyphs ^A,
    // DEL and 0x9B.
    dir.write("PIC.VRK", "\x1b[1;33m\xB0\xB1\xB2\xDB \x01\x7F\x9B");
    const auto r =
        run_murvex(dir, {"--cat", "PIC.VRK"},
                   {{"LANG", "de_DE.ISO-8859-1"}, {"LC_ALL", ""}, {"VORK_COLORS", "16"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The control codes' own glyphs as look-alikes: ^A, DEL and CSI never reach
    // the terminal.
    EXPECT_EQ(r.out, "\x1b[0m\x1b[93;40m\xB0\xB1\xB2\xDB o^c\x1b[0m\n");
}

#ifdef VORK_HAVE_FONT
TEST(MurvexCommands, ExportNeedsNoTerminalAndWritesTheFileOnly) {
    TempDir dir;
    dir.write("PIC.VRK", "\x1b[1;5;31mX");
    // The picture's one cell blinks, and the text-mode export is expected to be an animated PNG.
    const auto r = run_murvex(dir, {"--export", "OUT.PNG", "--mode", "text", "PIC.VRK"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(vtest::read_apng(vtest::read_file(dir.path() / "OUT.PNG")).animated);
    EXPECT_FALSE(std::filesystem::exists(r.snapshots)) << "a command takes no snapshots";

    const auto piped = run_murvex(dir, {"--export", "-", "--mode", "320", "PIC.VRK"});
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(vtest::read_png(piped.out).frame.width, 160) << "- is standard output";
}
#else
TEST(MurvexCommands, ExportSaysThisBuildWritesNoPng) {
    TempDir dir;
    dir.write("PIC.VRK", "X");
    const auto r = run_murvex(dir, {"--export", "OUT.PNG", "PIC.VRK"});
    // Without a font or zlib, --export fails with code 1 and names the output file in its message.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "murvex: OUT.PNG: this build writes no PNG files (it was built without a text-mode "
              "font or zlib)\n");
}
#endif

// A picture that cannot be opened, or whose reads fail: the reason, code 1,
// and nothing written.
TEST(MurvexCommands, APictureThatCannotBeReadEndsWithAMessageAndCode1) {
    TempDir dir;
    // A missing file fails when opened; /proc/self/mem opens but its reads fail, so both the open
    // and the read paths are covered.
    for (const auto& [picture, why] : std::vector<std::pair<std::string, std::string>>{
             {"NONE.VRK", "No such file or directory"}, {"/proc/self/mem", "Input/output error"}})
        for (const auto& args :
             std::vector<std::vector<std::string>>{{"--cat", picture},
                                                   {"--export", "OUT.PNG", picture},
                                                   {"--export", "OUT.PNG", "--sauce", picture},
                                                   {"--cat", "--sauce", picture}}) {
            SCOPED_TRACE(args[0] + " " + picture);
            const auto r = run_murvex(dir, args);
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.err, "murvex: " + picture + ": " + why + "\n");
            EXPECT_EQ(r.out, "");
            // Neither export, with or without --sauce, may leave an output file when the picture
            // cannot be read.
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.PNG"));
        }
}

// Reads that never come back (a stalled network or FUSE file) end the
// command within the console's deadline, as they end a viewer.
TEST(MurvexCommands, AReadThatNeverComesBackEndsWithinTheDeadline) {
    using std::chrono::milliseconds;
    TempDir dir;
    dir.write("PIC.VRK", "\x1b[1;33mA picture\r\nof two lines\r\n");
    const std::string pic = (dir.path() / "PIC.VRK").string(),
                      out = (dir.path() / "OUT.PNG").string();
    // The deadline is cut to 300 ms so the hour-long stall below ends the command quickly.
    constexpr milliseconds deadline(300);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int (*command)(const std::vector<std::string>&);
    } cases[] = {{"--cat", {pic}, murvex::catcommand},
                 {"--export", {out, pic}, murvex::exportcommand},
                 {"--export 640", {out, "--mode", "640", pic}, murvex::exportcommand}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The commands run inside this process, so the session is restarted and the test hooks set
        // before each case.
        con::Session& s = con::Session::get();
        s.restart(con::KeyScript{});
        con::test_hooks().read_deadline = deadline;
        // The picture is opened once; its reads block.
        con::test_hooks().before_open = [](const char*) {
            con::test_hooks().before_read = [] {
                std::this_thread::sleep_for(std::chrono::hours(1));
            };
        };
        // Both streams are captured because the command writes to this process's own standard
        // output and error.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        const int code = c.command(c.args);
        const auto took = std::chrono::steady_clock::now() - start;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(code, 1);
        EXPECT_EQ(said, "murvex: " + pic + ": No answer to a read within 300 ms\n");
        // The three-second margin allows for a loaded machine while still catching a command that
        // waits out the hour.
        EXPECT_LT(took, deadline + std::chrono::seconds(3)) << "given up long after the deadline";
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    con::Session::get().restart(con::KeyScript{});
}

#ifdef VORK_HAVE_FONT
// A file larger than the shell allows (ulimit -f) is a failed write, not the
// end of the program: the old file stays, and no part file is left.
TEST(MurvexCommands, ExportPastTheFileSizeLimitIsAFailedWrite) {
    TempDir dir;
    dir.write("PIC.VRK", picture());
    const std::string old = "\x89PNG\r\n\x1a\nold";
    dir.write("OUT.PNG", old);
    vtest::RunOptions opts;
    opts.args = {"--export", "OUT.PNG", "PIC.VRK"};
    opts.no_terminal = true;
    opts.snapshots = false;
    // The 1000-byte limit is below the size of the PNG for this 12-row picture, so the write fails
    // partway through.
    opts.file_size_limit = 1000;
    const auto r = vtest::run(MURVEX_BIN, dir.path(), opts);
    EXPECT_EQ(r.exit_code, 1);
    // The run ends with exit code 1 and the text for EFBIG, not by a signal.
    EXPECT_EQ(r.err, "murvex: OUT.PNG: File too large\n");
    // The existing file must keep its old bytes, so it is replaced only after a complete write.
    EXPECT_EQ(vtest::read_file(dir.path() / "OUT.PNG"), old);
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.insert(e.path().filename());
    // Only these three names remain, so no temporary file is left beside OUT.PNG.
    EXPECT_EQ(names, (std::set<std::string>{".run", "OUT.PNG", "PIC.VRK"}));
}
#endif

}  // namespace
