// What the command-line tests share: murvex run as a user runs it, its
// output on a pipe, and pictures to give it.
#pragma once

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
#include "support/png_read.h"
#endif

namespace commands_tests {

using murvex::LoadedPicture;
using murvex::loadpicture;
using murvex::Viewer;

using vtest::Emulator;
using vtest::TempDir;

// Rows of every glyph (control-code glyphs and DEL among them) in changing
// colours, every seventh cell blinking; a line of black blanks after them.
inline std::string picture() {
    constexpr char digit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
    std::string out;
    int code = 0;
    for (int i = 0; i < 12 * 80; ++i) {
        do code = (code + 1) % 256;
        while (code == 10 || code == 13 || code == 26 || code == 27);
        const int fg = i % 16, bg = i / 3 % 8;
        out += "\x1b[0;";
        if (fg & 8) out += "1;";
        if (i % 7 == 0) out += "5;";
        out += {'3', digit[fg & 7], ';', '4', digit[bg], 'm', static_cast<char>(code)};
    }
    return out + "\x1b[0m" + std::string(80, ' ') + "\r\n";
}

inline vtest::RunResult run_murvex(const TempDir& dir, std::vector<std::string> args,
                                   std::map<std::string, std::string> env = {}) {
    vtest::RunOptions opts;
    opts.args = std::move(args);
    opts.env = std::move(env);
    opts.no_terminal = true;
    return vtest::run(MURVEX_BIN, dir.path(), opts);
}

// Through a pipe, as `murvex --cat PIC.VRK | cat` in a shell.
inline vtest::RunResult piped(const TempDir& dir, const std::string& colours) {
    vtest::RunOptions opts;
    opts.args = {"-c", std::string(MURVEX_BIN) + " --cat PIC.VRK | cat"};
    opts.env = {{"VORK_COLORS", colours}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    opts.no_terminal = true;
    return vtest::run("/bin/sh", dir.path(), opts);
}

inline std::string through_tty(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

}  // namespace commands_tests
