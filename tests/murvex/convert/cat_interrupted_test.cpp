// --cat at a modem's pace stopped by Ctrl-C on its terminal: the colours
// the picture was drawing in are reset before the shell's prompt comes, and
// the process ends as Ctrl-C ends any, by the signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "support/pty_terminal.h"
#include "support/run.h"

namespace {

using namespace std::chrono_literals;

// The last control sequence setting colours in `out`.
std::string last_sgr(const std::string& out) {
    const std::size_t at = out.rfind("\x1b[");
    if (at == std::string::npos) return {};
    const std::size_t end = out.find('m', at);
    return end == std::string::npos ? out.substr(at) : out.substr(at, end + 1 - at);
}

TEST(CatInterrupted, CtrlCResetsTheColoursAndEndsByTheSignal) {
    vtest::TempDir dir;
    // One long row, a colour a cell: at 300 bits a second it is drawn for
    // many seconds, and between its cells the terminal is in colour.
    std::string pic;
    for (int i = 0; i < 200; ++i)
        pic += "\x1b[" + std::to_string(31 + i % 7) + ";4" + std::to_string(i % 7) + "m#";
    dir.write("PIC.ANS", pic);
    vtest::PtyTerminal term({.program = MURVEX_BIN,
                             .args = {"--cat", "--columns", "255", "--baud", "300", "PIC.ANS"},
                             .cwd = dir.path(),
                             .env = {{"VORK_COLORS", "16"}, {"LC_ALL", "C.UTF-8"}}});
    // Cells in colour have come: the picture is being drawn.
    const auto cells = [](const std::string& out) {
        return std::count(out.begin(), out.end(), '#');
    };
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (cells(term.received()) < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    const std::string before = term.received();
    ASSERT_GE(cells(before), 2) << "no cell came";
    ASSERT_NE(last_sgr(before), "\x1b[0m") << "the test needs colours set when Ctrl-C comes";

    term.type("\x03");
    const std::optional<vtest::PtyTerminal::End> end = term.wait_end(60s);
    ASSERT_TRUE(end) << "still printing after Ctrl-C";
    EXPECT_EQ(end->status, 128 + SIGINT);
    const std::string all = term.received();
    EXPECT_EQ(last_sgr(all), "\x1b[0m") << "the terminal is left in the picture's colours";
    // Stopped, not drawn to its end.
    EXPECT_LT(cells(all), 200);
}

}  // namespace
