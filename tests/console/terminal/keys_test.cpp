// Keys as terminals send them, whole and split across reads at every byte.
#include "console/terminal/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using con::KeyDecoder;
using con::TermInput;

// Keys as text: "27", "0/72" for an extended key, "mode 2026=2",
// "attributes" and "cursor 3,2" for the terminal's answers.
std::string text(const std::vector<TermInput>& in) {
    std::string s;
    for (const TermInput& t : in) {
        if (!s.empty()) s += ' ';
        if (t.kind == TermInput::Kind::mode_report)
            s += "mode " + std::to_string(t.mode) + "=" + std::to_string(t.value);
        else if (t.kind == TermInput::Kind::attributes)
            s += "attributes";
        else if (t.kind == TermInput::Kind::cursor_report)
            s += "cursor " + std::to_string(t.row) + "," + std::to_string(t.col);
        else if (t.key.code == 0)
            s += "0/" + std::to_string(t.key.scan);
        else
            s += std::to_string(t.key.code);
    }
    return s;
}

// Feeds the pieces as separate reads, then lets the lone-Esc time pass.
std::string decode(const std::vector<std::string>& reads, bool utf8 = true) {
    KeyDecoder d(utf8);
    std::vector<TermInput> out;
    for (const std::string& r : reads) d.feed(r, out);
    d.timeout(out);
    EXPECT_FALSE(d.pending());
    return text(out);
}

struct Case {
    const char* name;
    std::string bytes;
    const char* keys;
};

const Case cases[] = {
    {"letters and digits", "aZ0+", "97 90 48 43"},
    {"Enter", "\r", "13"},
    {"Tab", "\t", "9"},
    {"Backspace as DEL", "\x7f", "8"},
    {"Backspace as BS", "\x08", "8"},
    {"Ctrl+A and Ctrl+Z", "\x01\x1a", "1 26"},
    {"Ctrl+Space", std::string(1, '\0'), "0/3"},
    {"UTF-8 in code page 437", "é░█", "130 176 219"},
    {"UTF-8 outside it is dropped", "a€✓b", "97 98"},
    {"four-byte UTF-8 dropped", "\xF0\x9F\x98\x80x", "120"},
    {"stray continuation byte dropped", "\x80x", "120"},
    {"lone Esc", "\x1b", "27"},
    {"two Escs", "\x1b\x1b", "27 27"},
    {"Esc then a sequence", "\x1b\x1b[A", "27 0/72"},
    // xterm, VTE, kitty, tmux: CSI and SS3 forms
    {"arrows CSI", "\x1b[A\x1b[B\x1b[D\x1b[C", "0/72 0/80 0/75 0/77"},
    {"arrows SS3", "\x1bOA\x1bOB\x1bOD\x1bOC", "0/72 0/80 0/75 0/77"},
    {"Home End CSI", "\x1b[H\x1b[F", "0/71 0/79"},
    {"Home End SS3", "\x1bOH\x1bOF", "0/71 0/79"},
    {"Home End VT220 (tmux, Linux)", "\x1b[1~\x1b[4~", "0/71 0/79"},
    {"Home End rxvt", "\x1b[7~\x1b[8~", "0/71 0/79"},
    {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "0/82 0/83 0/73 0/81"},
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", "0/59 0/60 0/61 0/62"},
    {"F1-F4 VT220 (rxvt)", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "0/59 0/60 0/61 0/62"},
    {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "0/63 0/64 0/65 0/66 0/67 0/68"},
    {"F1-F5 Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "0/59 0/60 0/61 0/62 0/63"},
    // modifiers
    {"Ctrl+arrows xterm", "\x1b[1;5A\x1b[1;5D\x1b[1;5C", "0/141 0/115 0/116"},
    {"Shift+Up is Up", "\x1b[1;2A", "0/72"},
    {"Alt+Down", "\x1b[1;3B", "0/160"},
    {"Ctrl+PgUp Ctrl+Home", "\x1b[5;5~\x1b[1;5H", "0/132 0/119"},
    {"Shift+F1 kitty CSI form", "\x1b[1;2P", "0/84"},
    {"Ctrl+F5 Alt+F10", "\x1b[15;5~\x1b[21;3~", "0/98 0/113"},
    {"Shift+Tab", "\x1b[Z", "0/15"},
    {"rxvt Shift+Up, Ctrl+Left", "\x1b[a\x1bOd", "0/72 0/115"},
    {"rxvt Ctrl+PgDn, Shift+Del", "\x1b[6^\x1b[3$", "0/118 0/83"},
    {"Alt+letter", "\x1bx\x1bM", "0/45 0/50"},
    {"Alt+Backspace", "\x1b\x7f", "0/14"},
    {"kitty CSI u", "\x1b[97;5u\x1b[13u\x1b[27u\x1b[97;3u", "1 13 27 0/30"},
    {"xterm modifyOtherKeys", "\x1b[27;5;97~\x1b[27;2;98~", "1 66"},
    {"keypad in application mode", "\x1bOM\x1bOq\x1bOk", "13 49 43"},
    // what is no key is dropped whole
    {"unknown CSI dropped", "a\x1b[99~b", "97 98"},
    {"device attributes", "\x1b[?1;2cq", "attributes 113"},
    {"secondary attributes dropped", "\x1b[>41;330;0cq", "113"},
    {"focus and paste markers dropped", "\x1b[I\x1b[200~hi\x1b[201~", "104 105"},
    {"Alt+] and Alt+/", "\x1b]\x1b/", "0/27 0/53"},
    {"sequence cut by Esc", "\x1b[1;\x1b[A", "0/72"},
    {"mode report", "\x1b[?2026;2$yz", "mode 2026=2 122"},
    {"cursor position reports", "\x1b[3;2R\x1b[24;80Rq", "cursor 3,2 cursor 24,80 113"},
    {"on row 1 a report is Ctrl+F3", "\x1b[1;5R", "0/96"},
};

TEST(TerminalKeys, DecodesWhatTerminalsSendWholeAndSplit) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode({c.bytes}), c.keys) << "in one read";
        for (std::size_t at = 1; at < c.bytes.size(); ++at)
            EXPECT_EQ(decode({c.bytes.substr(0, at), c.bytes.substr(at)}), c.keys)
                << "split at " << at;
        std::vector<std::string> bytes;
        for (char b : c.bytes) bytes.emplace_back(1, b);
        EXPECT_EQ(decode(bytes), c.keys) << "byte by byte";
    }
}

TEST(TerminalKeys, LoneEscWaitsForTheTimeout) {
    KeyDecoder d;
    std::vector<TermInput> out;
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.feed("[", out);
    EXPECT_TRUE(out.empty()) << "still a sequence in the making";
    d.feed("B", out);
    EXPECT_EQ(text(out), "0/80");
    EXPECT_FALSE(d.pending());

    out.clear();
    d.feed("\x1b", out);
    d.timeout(out);
    EXPECT_EQ(text(out), "27");

    out.clear();
    d.feed("\x1b[1;", out);  // a sequence that never finished
    d.timeout(out);
    EXPECT_EQ(text(out), "") << "dropped, not delivered as stray keys";
    d.feed("x", out);
    EXPECT_EQ(text(out), "120");
}

TEST(TerminalKeys, OverlongSequenceIsDroppedToItsEnd) {
    std::string junk = "\x1b[" + std::string(500, '1') + "~z";
    EXPECT_EQ(decode({junk}), "122");
    EXPECT_EQ(decode({junk.substr(0, 100), junk.substr(100, 300), junk.substr(400)}), "122");
}

TEST(TerminalKeys, CodePageTerminalSendsBytesAsTheyAre) {
    EXPECT_EQ(decode({"\x82\xB0"
                      "a"},
                     false),
              "130 176 97");
}

}  // namespace
