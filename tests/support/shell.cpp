/*
 * Drives bash in a tmux pane in the test's directory and reads back the files its prompt hook
 * writes there: run() removes status.txt, and status() waits until the next prompt has written it
 * again.
 */
#include "support/shell.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vtest {

namespace fs = std::filesystem;

Shell::Shell(const TempDir& dir) : dir_(dir), tmux_(dir.path()) {
    // $? is saved before stty runs, since stty would replace it; ulimit -c 0 stops crashing
    // programs from leaving core files in the directory.
    tmux_.type(
        "PROMPT_COMMAND='s=$?; stty -g > after.txt; echo $s > status.txt'; "
        "stty -g > before.txt; ulimit -c 0");
    tmux_.wait([&] { return fs::exists(dir_.path() / "status.txt"); });
}

void Shell::run(const std::string& line) {
    fs::remove(dir_.path() / "status.txt");
    tmux_.type("clear; " + line);
}

int Shell::status() const {
    const fs::path p = dir_.path() / "status.txt";
    if (!tmux_.wait([&] { return !read_file(p).empty(); })) return -1;
    return std::stoi(read_file(p));
}

void Shell::expect_modes_restored() const {
    const std::string before = read_file(dir_.path() / "before.txt");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(read_file(dir_.path() / "after.txt"), before);
}

void Shell::expect_cooked() {
    // Keeps only the three modes, with a leading minus when off, sorted onto one line; with all
    // three on it reads "echo icanon isig".
    run("stty -a | tr ' ;' '\\n\\n' | grep -xE -- '-?(icanon|echo|isig)' | sort | "
        "tr '\\n' ' '; echo END$((1+1))");  // the typed line itself does not say END2
    ASSERT_TRUE(tmux_.wait_for_text("END2")) << tmux_.screen();
    EXPECT_NE(tmux_.screen().find("echo icanon isig END2"), std::string::npos) << tmux_.screen();
}

}  // namespace vtest
