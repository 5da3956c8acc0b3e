// In-process runs against the console: the headless machine, fresh for each
// test, with keys from a script given in the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/run/keyscript.h"
#include "console/run/session.h"

namespace vtest {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { reset(""); }

    // A fresh machine whose keyboard is this key script.
    static void reset(const std::string& keys) {
        con::Session& s = con::Session::get();
        s.machine = con::Machine{};
        s.script = con::KeyScript::parse(keys);
        s.settings.memory.reset();
        con::test_hooks().opens_before_failure = -1;
        con::test_hooks().writes_before_failure = -1;
    }
    static con::Machine& machine() { return con::Session::get().machine; }
    static Cell cell(int col, int row) { return machine().cell(col - 1, row - 1); }
    // Columns from..to of a row as plain bytes.
    static std::string row_text(int row, int from = 1, int to = 80) {
        std::string s;
        for (int c = from; c <= to; ++c) s += static_cast<char>(cell(c, row).ch);
        return s;
    }
};

}  // namespace vtest
