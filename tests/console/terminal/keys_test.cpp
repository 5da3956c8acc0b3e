// Keys as terminals send them, whole and split across reads at every byte.
#include "console/terminal/keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using con::KeyDecoder;
using con::TermInput;
using namespace std::string_literals;

// Keys as text: "27", "0/72" for an extended key, "mode 2026=2",
// "attributes", "cursor 3,2" and "status" for the terminal's answers.
std::string text(const std::vector<TermInput>& in) {
    std::string s;
    for (const TermInput& t : in) {
        // Entries are joined by single spaces, so each expected string lists inputs in order with
        // one space between them, e.g. "0/72 0/80" for Up then Down.
        if (!s.empty()) s += ' ';
        // Terminal answers are tested before the key fields because those kinds are written
        // without their key; only key inputs reach the last two branches, where a code of 0 marks
        // an extended key shown by its scan.
        if (t.kind == TermInput::Kind::mode_report)
            s += "mode " + std::to_string(t.mode) + "=" + std::to_string(t.value);
        else if (t.kind == TermInput::Kind::attributes)
            s += "attributes";
        else if (t.kind == TermInput::Kind::cursor_report)
            s += "cursor " + std::to_string(t.row) + "," + std::to_string(t.col);
        else if (t.kind == TermInput::Kind::status_report)
            s += "status";
        else if (t.key.code == 0)
            s += "0/" + std::to_string(t.key.scan);
        else
            s += std::to_string(t.key.code);
    }
    return s;
}

// Feeds the pieces as separate reads, then lets the lone-Esc time pass.
std::string decode(const std::vector<std::string>& reads, const char* charset = "UTF-8") {
    // A fresh decoder per call means no state carries from one case, or one split of a case, into
    // the next.
    KeyDecoder d(charset);
    std::vector<TermInput> out;
    for (const std::string& r : reads) d.feed(r, out);
    // One timeout after all reads turns a trailing lone Esc into 27 rather than leaving it held,
    // as the "lone Esc" and "two Escs" rows expect; pending() must then be false, so nothing stays
    // buffered.
    d.timeout(out);
    EXPECT_FALSE(d.pending());
    return text(out);
}

// One table row: a label for the failure trace, the bytes as a terminal sends them, and the text()
// expected of what they decode to.
struct Case {
    const char* name;
    // The bytes are a std::string so a row can hold a NUL, as Ctrl+Space does; a C string would
    // end at it.
    std::string bytes;
    const char* keys;
};

// The bytes with control and high bytes escaped, for a failure's message.
std::string shown(const std::string& bytes) {
    std::string s;
    for (unsigned char b : bytes) {
        // Backslash is escaped as well, so a literal backslash in the message is never read as the
        // start of an escape; ST, Esc then backslash, prints as \x1B\x5C.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            s += static_cast<char>(b);
        } else {
            // "\xHH" is four characters plus the terminator, which fits in 8.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            s += hex;
        }
    }
    return s;
}

// The row fed in one read, split in two at every position, and byte by byte.
void expect_decodes(const Case& c, const char* charset = "UTF-8") {
    SCOPED_TRACE(std::string(c.name) + ": \"" + shown(c.bytes) + "\"");
    EXPECT_EQ(decode({c.bytes}, charset), c.keys) << "in one read";
    // Splits run from 1 to size-1 so neither half is empty; "\x1b[A" is tried as "\x1b" + "[A" and
    // as "\x1b[" + "A". A one-byte row skips this loop.
    for (std::size_t at = 1; at < c.bytes.size(); ++at)
        EXPECT_EQ(decode({c.bytes.substr(0, at), c.bytes.substr(at)}, charset), c.keys)
            << "split at " << at;
    std::vector<std::string> bytes;
    // Each byte is its own read, the hardest split, where every sequence arrives incomplete.
    for (char b : c.bytes) bytes.emplace_back(1, b);
    EXPECT_EQ(decode(bytes, charset), c.keys) << "byte by byte";
}

// Plain keys are expected as their code and extended ones as "0/" and the scan; Up arrow in each
// of its CSI, SS3 and modified forms is expected as 0/72.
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
    {"Ctrl+Space and Ctrl+@ in kitty's form", "\x1b[32;5u\x1b[64;5u\x1b[27;5;64~", "0/3 0/3 0/3"},
    {"keypad in application mode", "\x1bOM\x1bOq\x1bOk", "13 49 43"},
    // what is no key is dropped whole
    {"unknown CSI dropped", "a\x1b[99~b", "97 98"},
    {"device attributes", "\x1b[?1;2cq", "attributes 113"},
    {"secondary attributes dropped", "\x1b[>41;330;0cq", "113"},
    {"focus and paste markers dropped", "\x1b[I\x1b[200~hi\x1b[201~", "104 105"},
    {"Alt+] and Alt+/", "\x1b]\x1b/", "0/27 0/53"},
    {"sequence cut by Esc", "\x1b[1;\x1b[A", "0/72"},
    {"mode report", "\x1b[?2026;2$yz", "mode 2026=2 122"},
    {"status report", "\x1b[0nq\x1b[?0n", "status 113"},
    {"over-long sequence dropped though its end is a key's",
     "\x1b[" + std::string(70, '1') + ";2Az", "122"},
    // control strings: a title set by another program, answers to queries
    {"window title OSC to BEL", "a\x1b]0;title\x07z", "97 122"},
    {"colour answer OSC to ST", "\x1b]11;rgb:0000/0000/0000\x1b\\z", "122"},
    {"DCS capability answer", "\x1bP1+r524742=382F382F38\x1b\\z", "122"},
    {"APC image answer", "\x1b_Gi=31;OK\x1b\\z", "122"},
    {"PM and SOS", "\x1b^note\x1b\\\x1bXtext\x07z", "122"},
    {"controls, DEL and UTF-8 inside a string", "\x1b]2;\xC3\xA9\r\n\t\x7f\x01\x07z"s + '\0' + "z",
     "122 0/3 122"},
    {"empty strings", "\x1b]\x07\x1b_\x1b\\z", "122"},
    {"long clipboard OSC", "\x1b]52;c;" + std::string(1000, 'Q') + "\x07z", "122"},
    {"string broken off by a key's sequence", "\x1b]0;ti\x1b[Az", "0/72 122"},
    {"introducer alone is Alt with its key", "\x1bP", "0/25"},
    {"introducer then Esc is Alt, then Esc", "\x1b]\x1b", "0/27 27"},
    // mouse reports left on by another program
    {"X10 mouse press and release", "a\x1b[M !!\x1b[M#!!b", "97 98"},
    {"X10 mouse past column 95", "\x1b[M \xA0\x90z", "122"},
    {"UTF-8 mouse past column 95", "\x1b[M \xC3\x88\xC2\xA0z", "122"},
    {"mouse report broken off by Esc", "\x1b[M \x1b[B", "0/80"},
    {"SGR mouse press, release, wheel", "\x1b[<0;12;7M\x1b[<0;12;7m\x1b[<65;300;200Mz", "122"},
    {"urxvt mouse", "\x1b[32;12;7Mz", "122"},
    {"cursor position reports", "\x1b[3;2R\x1b[24;80Rq", "cursor 3,2 cursor 24,80 113"},
    {"on row 1 a report is Ctrl+F3", "\x1b[1;5R", "0/96"},
};

TEST(TerminalKeys, DecodesWhatTerminalsSendWholeAndSplit) {
    // Each row is checked whole, at every two-way split and byte by byte, all with UTF-8 as the
    // charset.
    for (const Case& c : cases) expect_decodes(c);
}

// One decoder is reused across three parts, so each part must leave it clean for the next; out is
// cleared between them.
TEST(TerminalKeys, LoneEscWaitsForTheTimeout) {
    KeyDecoder d;
    std::vector<TermInput> out;
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.feed("[", out);
    EXPECT_TRUE(out.empty()) << "still a sequence in the making";
    // Esc and '[' deliver nothing, and 'B' completes them into Down, 0/80.
    d.feed("B", out);
    EXPECT_EQ(text(out), "0/80");
    EXPECT_FALSE(d.pending());

    out.clear();
    d.feed("\x1b", out);
    d.timeout(out);
    EXPECT_EQ(text(out), "27");

    out.clear();
    // A timeout on an unfinished CSI drops it whole; the 'x' that follows comes out as 120, so the
    // decoder is back to plain keys.
    d.feed("\x1b[1;", out);  // a sequence that never finished
    d.timeout(out);
    EXPECT_EQ(text(out), "") << "dropped, not delivered as stray keys";
    d.feed("x", out);
    EXPECT_EQ(text(out), "120");
}

TEST(TerminalKeys, OverlongSequenceIsDroppedToItsEnd) {
    // Five hundred digits; the splits at 100 and 400 both cut inside the digits, and '~' ends the
    // junk, so only 'z' (122) remains.
    std::string junk = "\x1b[" + std::string(500, '1') + "~z";
    EXPECT_EQ(decode({junk}), "122");
    EXPECT_EQ(decode({junk.substr(0, 100), junk.substr(100, 300), junk.substr(400)}), "122");
}

TEST(TerminalKeys, ControlStringWaitsLongerAndTimesOutUnseen) {
    KeyDecoder d;
    std::vector<TermInput> out;
    d.feed("\x1b]0;ti", out);
    EXPECT_TRUE(d.pending());
    // Once an OSC has an introducer and content, wait_ms gives the longer string timeout rather
    // than the Esc one.
    EXPECT_EQ(d.wait_ms(), KeyDecoder::string_timeout_ms);
    d.feed("tle", out);
    EXPECT_EQ(text(out), "");
    d.timeout(out);
    // The timeout ends the string with nothing delivered, and pending() is false afterwards.
    EXPECT_EQ(text(out), "") << "what came of the string is no keys";
    EXPECT_FALSE(d.pending());
    d.feed("ab", out);
    EXPECT_EQ(text(out), "97 98") << "bytes after the string time are keys again";

    out.clear();
    d.feed("\x1b_", out);
    // With only "\x1b_" so far, wait_ms is the short Esc timeout, since the bytes may still be
    // Alt+_.
    EXPECT_EQ(d.wait_ms(), KeyDecoder::esc_timeout_ms) << "an introducer alone may be Alt+_";
    // The string's last byte is ST's Esc with no backslash after it; the timeout must drop the
    // lot, delivering neither an Alt key nor Esc.
    d.feed("Gi=1;OK\x1b", out);  // ST's Esc, its backslash late
    d.timeout(out);
    EXPECT_EQ(text(out), "");
}

// Typing in a terminal of another character set.
struct CharsetCase {
    // The charset name passed to KeyDecoder; each row's expected codes are code page 437 values,
    // and characters with no place there are dropped.
    const char* charset;
    Case row;
};
// The unknown charset row expects only ASCII through: 0xE9 is dropped between 97 and 122.
const CharsetCase charset_cases[] = {
    {"ISO-8859-1", {"é ü Æ ° £ ½", "\xE9\xFC\xC6\xB0\xA3\xBD", "130 129 146 248 156 171"}},
    {"ISO-8859-1", {"¤, þ and a C1 control dropped", "a\xA4\xFE\x80z", "97 122"}},
    {"ISO-8859-1", {"keys and sequences as ever", "\x1b[A\x1bx\r", "0/72 0/45 13"}},
    {"ISO-8859-15", {"é kept, € and œ dropped", "\xE9\xA4\xBD", "130"}},
    {"EUC-JP", {"two-byte α and Σ kept, あ dropped", "\xA6\xC1\xA4\xA2\xA6\xB2", "224 228"}},
    {"EUC-JP", {"a broken character dropped", "\xA6z\xA6", "122"}},
    {"ibm-437", {"code page 437 as it is", "\x82\xE0", "130 224"}},
    {"NO-SUCH-CHARSET", {"an unknown charset: ASCII only", "a\xE9z", "97 122"}},
};

TEST(TerminalKeys, OtherCharsetsAreConvertedToCodePage437) {
    for (const CharsetCase& c : charset_cases) {
        SCOPED_TRACE(c.charset);
        // Passing the charset on means splits inside two-byte EUC-JP characters are covered too.
        expect_decodes(c.row, c.charset);
    }
}

TEST(TerminalKeys, CodePageTerminalSendsBytesAsTheyAre) {
    // The literal is split in two because "\xB0a" would read 'a' as a further hex digit; with
    // IBM437, 0x82 and 0xB0 come out unchanged as 130 and 176, then 'a' as 97.
    EXPECT_EQ(decode({"\x82\xB0"
                      "a"},
                     "IBM437"),
              "130 176 97");
}

}  // namespace
