// The worker's answer as the gallery's parent reads it back: every field in
// its place, and an answer that a worker killed half-way or gone wrong could
// have written refused whole rather than half believed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "murvex/gallery/picturework.h"

namespace {

using murvex::PictureDone;
using murvex::PictureJob;
using murvex::readanswer;

const std::string digest(char c) { return std::string(64, c); }

// The fields as the worker writes them: each its length, a colon and its bytes.
std::string answer(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields) out += std::to_string(f.size()) + ":" + f;
    return out;
}

// A drawn piece: kind, title, author, group, date, day, format, font, rows,
// columns, extension, the copy's, full picture's and thumbnail's digests,
// its text, and two record fields.
std::vector<std::string> drawn() {
    return {"d",       "Dusk", "Ilse",  "VRK",  "1994-03-01", "19940301",  "ANSI",
            "IBM VGA", "25",   "80",    "ans",  digest('a'),  digest('b'), digest('c'),
            "DUSK\n",  "2",    "Title", "Dusk", "Group",      "VRK"};
}

const PictureJob job{"pack", "DUSK.ANS", "dusk.ans", "ANS", nullptr, nullptr, ""};

TEST(GalleryAnswer, EveryFieldIsReadBackInItsPlace) {
    PictureDone d;
    ASSERT_EQ(readanswer(answer(drawn()), job, d), "");
    const murvex::GalleryPicture& p = d.picture;
    EXPECT_EQ(p.kind, murvex::PieceKind::drawn);
    EXPECT_EQ(p.title, "Dusk");
    EXPECT_EQ(p.author, "Ilse");
    EXPECT_EQ(p.group, "VRK");
    EXPECT_EQ(p.date, "1994-03-01");
    EXPECT_EQ(p.day, "19940301");
    EXPECT_EQ(p.format, "ANSI");
    EXPECT_EQ(p.font, "IBM VGA");
    EXPECT_EQ(p.rows, 25u);
    EXPECT_EQ(p.columns, 80u);
    EXPECT_EQ(p.ext, "ans");
    EXPECT_EQ(d.copy, digest('a'));
    EXPECT_EQ(d.full, digest('b'));
    EXPECT_EQ(d.thumb, digest('c'));
    EXPECT_EQ(p.text, "DUSK\n");
    ASSERT_EQ(p.sauce.size(), 2u);
    EXPECT_EQ(p.sauce[1].first, "Group");
    EXPECT_EQ(p.sauce[1].second, "VRK");
    EXPECT_EQ(p.file, "dusk.ans");
    EXPECT_EQ(p.dosname, "DUSK.ANS");
}

TEST(GalleryAnswer, AWorkersFailureIsToldAsItsReason) {
    PictureDone d;
    EXPECT_EQ(readanswer("!cannot be read", job, d), "cannot be read");
}

TEST(GalleryAnswer, AnAnswerThatMakesNoSenseIsRefusedWhole) {
    const struct {
        const char* what;
        std::size_t field;
        std::string value;
    } cases[] = {
        {"an unknown kind", 0, "x"},
        {"a day that is no date", 5, "1994031"},
        {"rows past seven digits", 8, "10000000"},
        {"columns past five digits", 9, "100000"},
        {"columns that are no number", 9, "8O"},
        {"an extension the file could not have", 10, "html"},
        {"a piece not drawn, with a full picture's digest", 0, "o"},
        {"a copy's digest that is no digest", 11, digest('A')},
        {"a drawn piece without a thumbnail", 13, ""},
        {"more record fields than follow", 15, "3"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> fields = drawn();
        fields[c.field] = c.value;
        PictureDone d;
        EXPECT_EQ(readanswer(answer(fields), job, d), "the conversion answered nonsense") << c.what;
    }
    const std::string whole = answer(drawn());
    for (const std::string& cut : {whole.substr(0, whole.size() - 1), whole + "0:"}) {
        PictureDone d;
        EXPECT_EQ(readanswer(cut, job, d), "the conversion answered nonsense") << cut.size();
    }
}

}  // namespace
