// Names from outside the gallery made safe: page text escaped so that no
// markup, no control and nothing but well-formed UTF-8 comes through (glibc's
// iconv is the judge of well-formed), file names of a few plain characters,
// and a folder's names kept apart, case ignored, within the length allowed.
#include "murvex/gallery/names.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>
#include <vector>

namespace {

using murvex::htmltext;
using murvex::NameSet;
using murvex::safename;
using namespace std::string_literals;

TEST(Names, HtmlTextEscapesMarkupControlsAndWhatIsNotUtf8) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Plain text 1.0", "Plain text 1.0"},
        {"<a href='x'>&\"", "&lt;a href=&#39;x&#39;&gt;&amp;&quot;"},
        {"&lt;", "&amp;lt;"},
        // C0 and DEL, NUL among them.
        {"a\x01\x1b[2J\x7f", "a\\x01\\x1B[2J\\x7F"},
        {"\t\r\n"s + '\0', "\\x09\\x0D\\x0A\\x00"},
        // Well-formed UTF-8 kept, from two bytes to four.
        {"caf\xc3\xa9 \xc2\xa0\xe2\x82\xac \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xc2\xa0\xe2\x82\xac \xf0\x9f\x98\x80"},
        // C1 as UTF-8: both bytes written out.
        {"\xc2\x80-\xc2\x85-\xc2\x9f", "\\xC2\\x80-\\xC2\\x85-\\xC2\\x9F"},
        // Bytes of another code page, lone continuations, a cut-off end.
        {"\xdb\xdc x", "\\xDB\\xDC x"},
        {"\x80\xbf\xff\xfe", "\\x80\\xBF\\xFF\\xFE"},
        {"end\xe2\x82", "end\\xE2\\x82"},
        // Overlong forms: '<' in two and three bytes never becomes markup.
        {"\xc0\xbc\xc1\xbe", "\\xC0\\xBC\\xC1\\xBE"},
        {"\xe0\x80\xbc", "\\xE0\\x80\\xBC"},
        {"\xf0\x80\x80\xbc", "\\xF0\\x80\\x80\\xBC"},
        // Surrogates, and beyond U+10FFFF.
        {"\xed\xa0\x80\xed\xbf\xbf", "\\xED\\xA0\\x80\\xED\\xBF\\xBF"},
        {"\xf4\x90\x80\x80\xf5\x80", "\\xF4\\x90\\x80\\x80\\xF5\\x80"},
        // A broken sequence costs only its own bytes: what follows is read
        // afresh.
        {"\xc2<", "\\xC2&lt;"},
        {"\xe2\x82\n\xe2\x82\xac", "\\xE2\\x82\\x0A\xe2\x82\xac"},
        // Bidirectional format characters, which would show a name turned
        // round ("gpj.exe" read as "exe.jpg"), written out as messages do.
        {"a\xe2\x80\xaegpj.exe", "a\\xE2\\x80\\xAEgpj.exe"},
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad",
         "\\xE2\\x80\\xAA\\xE2\\x80\\xAB\\xE2\\x80\\xAC\\xE2\\x80\\xAD"},
        {"\xe2\x81\xa6\xe2\x81\xa9", "\\xE2\\x81\\xA6\\xE2\\x81\\xA9"},
        {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xD8\\x9C"},
        // Their neighbours are text.
        {"\xe2\x80\x90\xe2\x80\xaf\xe2\x81\xaa\xef\xbf\xbd",
         "\xe2\x80\x90\xe2\x80\xaf\xe2\x81\xaa\xef\xbf\xbd"},
    };
    for (const auto& c : cases) EXPECT_EQ(htmltext(c.in), c.out) << c.in;
}

// Every code point of well-formed UTF-8, or nothing when it is not.
bool decode(const std::string& s, std::vector<char32_t>& out) {
    iconv_t cd = ::iconv_open("UTF-32LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string wide(s.size() * 4, '\0');
    char* in = const_cast<char*>(s.data());
    char* to = wide.data();
    std::size_t inleft = s.size(), outleft = wide.size();
    const bool ok =
        ::iconv(cd, &in, &inleft, &to, &outleft) != static_cast<std::size_t>(-1) && inleft == 0;
    ::iconv_close(cd);
    out.clear();
    for (std::size_t i = 0; ok && i + 4 <= wide.size() - outleft; i += 4)
        out.push_back(static_cast<char32_t>(static_cast<unsigned char>(wide[i]) |
                                            static_cast<unsigned char>(wide[i + 1]) << 8 |
                                            static_cast<unsigned char>(wide[i + 2]) << 16 |
                                            static_cast<unsigned char>(wide[i + 3]) << 24));
    return ok;
}

// Whatever comes in, what goes out is well-formed UTF-8 with no control
// character, no markup character, and '&' only opening a reference.
TEST(Names, HtmlTextOfAnyShortInputIsSafeText) {
    std::vector<std::string> inputs;
    for (int a = 0; a < 256; ++a) {
        inputs.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b)
            inputs.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
    for (const char lead : {'\xe0', '\xed', '\xef', '\xf0', '\xf4'})
        for (int b = 0x80; b < 0xc0; ++b)
            for (const char c : {'\x80', '\x9f', '\xbf', '<'})
                for (const std::string tail : {"", "\x80", "\xbf", "\""})
                    inputs.push_back(std::string{lead, static_cast<char>(b), c} + tail);
    std::vector<char32_t> points;
    for (const std::string& in : inputs) {
        std::string out = htmltext(in);
        ASSERT_TRUE(decode(out, points)) << testing::PrintToString(in);
        for (const char32_t p : points) {
            ASSERT_FALSE(p < 0x20 || (p >= 0x7f && p <= 0x9f)) << testing::PrintToString(in);
            ASSERT_EQ(std::u32string_view(U"<>\"'").find(p), std::u32string_view::npos)
                << testing::PrintToString(in);
        }
        for (const char* ref : {"&lt;", "&gt;", "&amp;", "&quot;", "&#39;"})
            for (std::size_t at; (at = out.find(ref)) != std::string::npos;) out.erase(at, 1);
        ASSERT_EQ(out.find('&'), std::string::npos) << testing::PrintToString(in);
    }
}

TEST(Names, SafeNameIsAFewPlainCharactersWithNoDotAndNeverAPath) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", "_"},
        {"PICTURE.ANS", "picture_ans"},
        {"a-b_c.9", "a-b_c_9"},
        {"a/b\\c", "a_b_c"},
        {".", "_"},
        {"..", "__"},
        {".hidden", "_hidden"},
        {"../../etc/passwd", "______etc_passwd"},
        // A server that maps every extension of a name finds none here.
        {"shell.php.png", "shell_php_png"},
        {"caf\xc3\xa9 \xdb", "caf____"},
        {"a b:c*?<>|\"'", "a_b_c_______"},
        {"\0x\x7f"s, "_x_"},
        {std::string(100, 'A'), std::string(64, 'a')},
    };
    for (const auto& c : cases) EXPECT_EQ(safename(c.in), c.out) << c.in;
}

// A name as safename promises it: 1 to 64 bytes of a-z 0-9 - _.
bool safe(const std::string& n) {
    return !n.empty() && n.size() <= 64 &&
           n.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") == std::string::npos;
}

TEST(Names, NameSetKeepsNamesApart) {
    const struct {
        std::vector<std::string> wanted, given;
        std::set<std::string> busy = {};  // another's, never given
    } cases[] = {
        // Case ignored: the same name three ways.
        {{"A.VRK", "a.vrk", "A.vrk"}, {"a_vrk", "a_vrk-2", "a_vrk-3"}},
        // Two names that fold to one safe name.
        {{"A&B.VRK", "A_B.VRK"}, {"a_b_vrk", "a_b_vrk-2"}},
        {{"pack.tar.gz", "PACK.TAR.GZ"}, {"pack_tar_gz", "pack_tar_gz-2"}},
        // A suffixed name that collides too is passed over.
        {{"a_vrk-2", "a.vrk", "a.vrk"}, {"a_vrk-2", "a_vrk", "a_vrk-3"}},
        // Room for the number is made at the end.
        {{std::string(100, 'a'), std::string(100, 'a')},
         {std::string(64, 'a'), std::string(62, 'a') + "-2"}},
        // Names another holds are passed over, the family going on from
        // where it stopped.
        {{"a", "a", "a"}, {"a-2", "a-4", "a-5"}, {"a", "a-3"}},
        {{"a", "b", "a", "a_b"}, {"a", "b-2", "a-2", "a_b"}, {"b"}},
    };
    for (const auto& c : cases) {
        NameSet set;
        std::vector<std::string> given;
        const auto busy = [&](const std::string& n) { return c.busy.count(n) > 0; };
        for (const std::string& w : c.wanted) given.push_back(set.take(w, busy));
        EXPECT_EQ(given, c.given) << c.wanted.front();
    }
}

// The name a browser saves a file under: what the pack calls it, with
// nothing a header or a file system would take for something else.
TEST(Names, DownloadNamesKeepThePacksNameButNothingAHeaderOrFolderReads) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Wide Piece.ans", "Wide Piece.ans"},
        {"scene-2018.zip", "scene-2018.zip"},
        {"sub/deeper/LOGO.ANS", "LOGO.ANS"},  // the last part alone
        {"..\\x\\evil.bat", "evil.bat"},
        {"a\"b'c.ans", "a_b_c.ans"},
        {"x;filename=y.exe", "x_filename=y.exe"},
        {"c:*?<>|.txt", "c______.txt"},
        {"tab\there\r\n\x7f", "tab_here___"},
        {".htaccess", "_htaccess"},
        {"caf\xc3\xa9 \xe2\x96\x88.ans", "caf\xc3\xa9 \xe2\x96\x88.ans"},
        {"a\xe2\x80\xaegpj.exe", "a_gpj.exe"},  // a bidirectional override
        {"\xc2\x85x\xff", "__x_"},              // a C1 control, a byte not UTF-8
        {"", "download"},
        {"dir/", "download"},
    };
    for (const auto& c : cases) EXPECT_EQ(murvex::downloadname(c.in), c.out) << c.in;
}

// Many takes of names at the length limit, and of names that once suffixed
// meet the others: every one safe, and no two alike.
TEST(Names, NameSetGivesManySafeNamesNoTwoAlike) {
    NameSet set;
    std::set<std::string> given;
    const std::vector<std::string> wanted = {std::string(64, 'X'),
                                             std::string(63, 'x') + ".",
                                             std::string(62, 'x') + "-2",
                                             "z",
                                             "Z-2",
                                             "z-10"};
    for (int round = 0; round < 300; ++round)
        for (const std::string& w : wanted) {
            const std::string name = set.take(w);
            ASSERT_TRUE(safe(name)) << name;
            ASSERT_TRUE(given.insert(name).second) << name;
        }
}

}  // namespace
