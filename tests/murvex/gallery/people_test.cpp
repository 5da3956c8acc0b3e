// Artists and groups matched as one however a record writes them, and an
// author field naming several artists taken apart.
#include "murvex/gallery/people.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using murvex::authors;
using murvex::foldname;

TEST(People, NamesWrittenOtherwiseFoldToOne) {
    const struct {
        std::string a, b;
        bool one;
    } cases[] = {
        {"Fire & Ice", "FIRE AND ICE", true}, {"Fire & Ice", "fire&ice", true},
        {"Lord  Jazz", "lordjazz", true},     {" Quillon\t", "QUILLON", true},
        {"Caf\xc3\xa9", "CAF\xc3\xa9", true},  // ASCII folded, other bytes kept
        {"Caf\xc3\xa9", "Cafe", false},       {"a.b", "a_b", false},
        {"Ice", "Ice & Fire", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(foldname(c.a) == foldname(c.b), c.one) << c.a << " | " << c.b;
    EXPECT_EQ(foldname(" \t "), "");
}

TEST(People, AnAuthorFieldNamingSeveralIsTakenApart) {
    const struct {
        std::string field;
        std::vector<std::string> artists;
    } cases[] = {
        {"", {}},
        {"Quillon", {"Quillon"}},
        {"Quillon & Vesper", {"Quillon", "Vesper"}},
        {"Quillon/Vesper", {"Quillon", "Vesper"}},
        {"Quillon, Vesper,Moss", {"Quillon", "Vesper", "Moss"}},
        {"a & b / c", {"a", "b", "c"}},
        {" & /, ", {}},  // separators alone name nobody
        {"Lord Jazz", {"Lord Jazz"}},
    };
    for (const auto& c : cases) EXPECT_EQ(authors(c.field), c.artists) << c.field;
}

}  // namespace
