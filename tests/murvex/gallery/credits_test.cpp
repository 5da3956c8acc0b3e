// What the gallery credits a piece and a pack with: a piece page's SAUCE
// fields each beside its own label, as written and as a browser lays them
// out, empty ones left out; a pack's card on the front page with the group
// and date of one record, never the group of one piece beside the date of
// another.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "murvex/gallery/gallery_run.h"
#include "murvex/sauce_record.h"
#include "support/browser.h"
#include "support/packs.h"
#include "support/run.h"

#ifdef VORK_HAVE_FONT

namespace {

namespace fs = std::filesystem;
using gallery_tests::murvex;
using vtest::TempDir;
using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The record's text fields, each by the label its page gives it and the
// value shown for it.
struct TextField {
    const char* label;
    const char* shown;
    void (*set)(vtest::SauceRecord&, bool filled);
};

const TextField textfields[] = {
    {"Title", "Lantern Hill",
     [](vtest::SauceRecord& r, bool f) { r.title = f ? "Lantern Hill" : ""; }},
    {"Author", "Quillon", [](vtest::SauceRecord& r, bool f) { r.author = f ? "Quillon" : ""; }},
    {"Group", "Vorkadelic", [](vtest::SauceRecord& r, bool f) { r.group = f ? "Vorkadelic" : ""; }},
    {"Date", "1994-03-12", [](vtest::SauceRecord& r, bool f) { r.date = f ? "19940312" : ""; }},
    {"Font", "IBM VGA", [](vtest::SauceRecord& r, bool f) { r.font = f ? "IBM VGA" : ""; }},
    {"Comment", "drawn by lamplight",
     [](vtest::SauceRecord& r, bool f) {
         r.comments.clear();
         if (f) r.comments.push_back("drawn by lamplight");
     }},
};

// A pack of one piece for each text field, that field alone filled
// ("title_ans" ...), and one with all filled ("all_ans"), made into a
// gallery at out/pack.
struct FieldPack {
    TempDir dir;
    std::vector<std::string> pieces;
    FieldPack() {
        fs::create_directory(dir.path() / "pack");
        for (const TextField& only : textfields) {
            vtest::SauceRecord r;
            for (const TextField& f : textfields) f.set(r, &f == &only);
            const std::string name = lower(only.label);
            dir.write("pack/" + name + ".ANS", r.bytes());
            pieces.push_back(name + "_ans");
        }
        vtest::SauceRecord all;
        for (const TextField& f : textfields) f.set(all, true);
        dir.write("pack/ALL.ANS", all.bytes());
        pieces.push_back("all_ans");
        const auto r = murvex(dir.path(), {"--gallery", "out", "pack"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    fs::path page(const std::string& piece) const {
        return dir.path() / "out/pack/piece" / (piece + ".html");
    }
};

// The label and value pairs of the page's SAUCE list, as written.
Pairs saucepairs(const std::string& page) {
    Pairs out;
    const std::size_t from = page.find("<h2>SAUCE</h2>");
    const std::size_t to = page.find("</dl>", from);
    if (from == std::string::npos || to == std::string::npos) return out;
    for (std::size_t at = page.find("<dt>", from); at < to; at = page.find("<dt>", at)) {
        at += 4;
        const std::size_t dt = page.find("</dt><dd>", at);
        const std::size_t dd = page.find("</dd>", dt);
        out.emplace_back(page.substr(at, dt - at), page.substr(dt + 9, dd - dt - 9));
    }
    return out;
}

bool holds(const Pairs& pairs, const std::string& label, const std::string& value) {
    for (const auto& [l, v] : pairs)
        if (l == label && v == value) return true;
    return false;
}

bool labelled(const Pairs& pairs, const std::string& label) {
    for (const auto& [l, v] : pairs)
        if (l == label) return true;
    return false;
}

// What the page of `piece` must show of the text fields: the filled one
// beside its label, every empty one left out but the font, whose absence
// is said.
void expectfields(const Pairs& pairs, const std::string& piece) {
    SCOPED_TRACE(piece);
    for (const TextField& f : textfields) {
        const bool filled = piece == "all_ans" || piece == lower(f.label) + "_ans";
        if (filled)
            EXPECT_TRUE(holds(pairs, f.label, f.shown)) << f.label;
        else if (std::string(f.label) == "Font")
            EXPECT_TRUE(holds(pairs, "Font", "not given"));
        else
            EXPECT_FALSE(labelled(pairs, f.label)) << f.label;
    }
    // The fields every record has, whatever is empty.
    EXPECT_TRUE(holds(pairs, "Type", "Character / ANSi"));
    EXPECT_TRUE(holds(pairs, "Width", "80 columns"));
    for (const auto& [label, value] : pairs) EXPECT_FALSE(value.empty()) << label;
}

TEST(GalleryCredits, EachSauceValueIsWrittenBesideItsOwnLabel) {
    FieldPack p;
    for (const std::string& piece : p.pieces)
        expectfields(saucepairs(vtest::read_file(p.page(piece))), piece);
}

// As a reader sees it: in headless Chromium, each label's value is the one
// laid out level with it, read by a page of the test's own beside the
// gallery once each piece page has loaded.
TEST(GalleryCredits, ABrowserShowsEachSauceValueBesideItsOwnLabel) {
    ASSERT_TRUE(vtest::have_command("chromium"))
        << "chromium is missing: scripts/setup.sh installs it";
    FieldPack p;
    std::string list;
    for (const std::string& piece : p.pieces)
        list += (list.empty() ? "'" : ",'") + ("out/pack/piece/" + piece + ".html") + "'";
    // For each label of the SAUCE list, the value whose box spans the
    // label's top; "-" where none does.
    p.dir.write(
        "check.html",
        "<!DOCTYPE html><iframe id=f style='width:800px;height:800px'></iframe>"
        "<pre id=r>waiting</pre><script>"
        "const pages=[" +
            list +
            "];let at=0,out='';const f=document.getElementById('f');"
            "f.onload=function(){const dl=f.contentDocument.querySelectorAll('dl')[1];"
            "const dds=[...dl.querySelectorAll('dd')];"
            "for(const dt of dl.querySelectorAll('dt')){const t=dt.getBoundingClientRect();"
            "const y=t.top+t.height/2;const v=dds.find(d=>{const r=d.getBoundingClientRect();"
            "return r.top<=y&&y<r.bottom&&r.left>=t.right-1;});"
            "out+=pages[at]+'\\t'+dt.textContent+'\\t'+(v?v.textContent:'-')+'\\n';}"
            "if(++at<pages.length)f.src=pages[at];"
            "else document.getElementById('r').textContent=out+'done';};"
            "f.src=pages[0];</script>");
    const int code = vtest::dump_dom(p.dir.path(), 60000, 180);
    ASSERT_EQ(code, 0);
    const std::string dom = vtest::read_file(p.dir.path() / "dom.html");
    ASSERT_NE(dom.find("done"), std::string::npos) << dom;
    for (const std::string& piece : p.pieces) {
        const std::string mark = "out/pack/piece/" + piece + ".html\t";
        Pairs shown;
        for (std::size_t at = dom.find(mark); at != std::string::npos; at = dom.find(mark, at)) {
            at += mark.size();
            const std::size_t tab = dom.find('\t', at), end = dom.find('\n', tab);
            shown.emplace_back(dom.substr(at, tab - at), dom.substr(tab + 1, end - tab - 1));
        }
        // Every label the page writes, with the value written beside it.
        EXPECT_EQ(shown, saucepairs(vtest::read_file(p.page(piece)))) << piece << "\n" << dom;
        expectfields(shown, piece);
    }
}

// A pack's card on the front page: group and date from the cover's record,
// else from the latest dated record, whichever other pieces say more often
// or later.
TEST(GalleryCredits, APacksCardTakesGroupAndDateFromOneRecord) {
    struct Piece {
        const char* name;
        const char* group;
        const char* date;  // nullptr for a piece with no record
    };
    const struct {
        const char* pack;
        std::vector<Piece> pieces;
        const char* card;  // the card's list of credits, "" for none
    } cases[] = {
        // The cover's record, older and outnumbered.
        {"diz",
         {{"FILE_ID.DIZ", "Diz Crew", "19950101"},
          {"A.ANS", "Other", "19990101"},
          {"B.ANS", "Other", "19980101"}},
         "<dl><dt>Group</dt><dd>Diz Crew</dd><dt>Date</dt><dd>1995-01-01</dd></dl>"},
        // The cover's record undated: no other piece's date beside its group.
        {"dizundated",
         {{"FILE_ID.DIZ", "Diz Crew", ""}, {"A.ANS", "Other", "19990101"}},
         "<dl><dt>Group</dt><dd>Diz Crew</dd></dl>"},
        // No record on the cover: the latest, whose group is empty.
        {"latest",
         {{"FILE_ID.DIZ", "", nullptr},
          {"A.ANS", "Early", "19900101"},
          {"B.ANS", "", "19990101"},
          {"C.ANS", "Early", "19950101"}},
         "<dl><dt>Date</dt><dd>1999-01-01</dd></dl>"},
        // No FILE_ID.DIZ: the first piece is the cover.
        {"first",
         {{"A.ANS", "First", "19900101"}, {"B.ANS", "Later", "20000101"}},
         "<dl><dt>Group</dt><dd>First</dd><dt>Date</dt><dd>1990-01-01</dd></dl>"},
        // The cover has no record and no other piece is dated.
        {"undated",
         {{"A.ANS", "", nullptr}, {"B.ANS", "Only", ""}},
         "<dl><dt>Group</dt><dd>Only</dd></dl>"},
        {"none", {{"A.ANS", "", nullptr}}, ""},
    };
    TempDir dir;
    std::vector<std::string> args = {"--gallery", "out"};
    for (const auto& c : cases) {
        fs::create_directory(dir.path() / c.pack);
        for (const Piece& p : c.pieces) {
            vtest::SauceRecord r;
            r.group = p.group;
            r.date = p.date ? p.date : "";
            dir.write(std::string(c.pack) + "/" + p.name,
                      p.date ? r.bytes() : std::string("\x1b[1;36mplain\r\n"));
        }
        args.push_back(c.pack);
    }
    const auto r = murvex(dir.path(), args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string index = vtest::read_file(dir.path() / "out/index.html");
    for (const auto& c : cases) {
        const std::string link =
            "href=\"" + std::string(c.pack) + "/index.html\">" + c.pack + "</a></p>";
        const std::size_t at = index.find(link);
        ASSERT_NE(at, std::string::npos) << c.pack << "\n" << index;
        const std::size_t end = index.find("</li>", at);
        std::string card = index.substr(at, end - at);
        const std::size_t dl = card.find("<dl>");
        card = dl == std::string::npos ? "" : card.substr(dl, card.find("</dl>") + 5 - dl);
        EXPECT_EQ(card, c.card) << c.pack;
    }
}

}  // namespace

#endif
