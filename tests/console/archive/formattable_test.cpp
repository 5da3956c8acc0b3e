// The table of archive formats as the shell's completion reads it: the
// script offers the endings of every format murvex reads, no more and no
// fewer, so a format added to the table or the script alone fails here.
#include "console/archive/formats/formattable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/built.h"

namespace {

std::set<std::string> completion_endings() {
    std::ifstream in(std::string(SOURCE_DIR) + "/completion/murvex");
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    std::smatch m;
    if (!std::regex_search(script, m, std::regex("\n_vork_archives='([^']*)'"))) return {};
    std::set<std::string> out;
    std::istringstream words(m[1].str());
    for (std::string w; words >> w;) out.insert(w);
    return out;
}

TEST(FormatTable, CompletionOffersTheEndingsOfTheFormatsRead) {
    std::set<std::string> read, refused;
    for (const con::ArchiveFormat& f : con::archive_formats())
        for (const std::string_view e : con::extensions_of(f))
            (f.reader == con::FormatReader::refused ? refused : read).insert(std::string(e));
    const std::set<std::string> offered = completion_endings();
    ASSERT_FALSE(offered.empty()) << "no _vork_archives list in completion/murvex";
    EXPECT_EQ(offered, read);
    // A refused format's file is no pack to offer.
    for (const std::string& e : refused) EXPECT_FALSE(offered.contains(e)) << e;
}

}  // namespace
