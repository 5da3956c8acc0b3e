// The closing screen: inside the form's frame, the words that send the
// applicant to the group's board with the file.
#include "tolvane/look.h"
#include "tolvane/screens.h"

namespace tolvane {

namespace {

constexpr con::ArtLayer glyphs = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "               Your application has been saved as VORKAAPP.TXT.",
    "               Upload it to The Ember Vault BBS, the Vorkadelic board.",
    "               If you are applying for an art position, include a",
    "               sample of your work with the upload.",
    "",
    "               The Vorkadelic staff will then review your application",
    "               and decide about your status within a couple of days.",
    "               Thank you for applying!",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

}  // namespace

// The words in the page's own grey: no colour of their own.
constexpr ScreenImage closing_art = framed(glyphs, {});
const ScreenImage APPEND = closing_art;

}  // namespace tolvane
