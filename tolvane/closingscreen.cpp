// The closing screen: the form's banners and credit line around the words that
// send the applicant to the group's board with the file.
#include "console/screenart.h"
#include "tolvane/screens.h"

namespace tolvane {

namespace {

constexpr con::ArtLayer glyphs = {
        "▓▓▓▓▓▓▒▒▒▒▒▒░░░░░░░░░░░░░░░░██v o r k a d e l i c   ·   a p p l i c a t i o n███",
        "▓▓▓▒▒▒░░░░░░████████████████▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
        "▒▒▒░░░██████▄▄▄▄▄▀▀▀▀▀▀▀▀▀▀▀▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
        "░░░███▄▄▄▀▀▀▄▄▄▄▄▀▀▀▀▀▀▀▀▀▀▀                                        marrow/vrk",
        "███▄▀▀▄▄▄▀▀▀",
        "▄▀▀▄▀▀",
        "▄▀▀",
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
        "                                                                             ▄▄▀",
        "                                                                         ▄▄▄▀███",
        "               - tolvane v4.0 · coded by kestrel of vorkadelic -▄▄▄▄▄▄▀▀▀████░░░",
        "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀███████████░░░░▒▒▒",
        "██████████████████████████████████████████████████████████████░░░░░░░░░░░▒▒▒▒▓▓▓",
        "",
        "",
};

constexpr con::ArtLayer colours = {
        "ssssssssssssssssssssssssssssrrtttttttttttttttttttttttttttttttttttttttttttttttrrr",
        "ssssssssssssrrrrrrrrrrrrrrrrssssssssssssssssssssssssssssssssssssssssssssssssssss",
        "ssssssrrrrrrsssssLLLLLLLLLLLdddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "sssrrrsssLLLdddddddddddddddd                                        dddddddddd",
        "rrrsLLdddddd",
        "sLLddd",
        "ddd",
        "               wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        "               wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        "               wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        "               wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        "",
        "               wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        "               wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        "               wwwwwwwwwwwwwwwwwwwwwww",
        "",
        "",
        "",
        "                                                                             LLs",
        "                                                                         LLLsrrr",
        "               LdddddddddddddddddddddddddddddddddddddddddddddddLLLLLLLsssrrrrsss",
        "ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssrrrrrrrrrrrsssssss",
        "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrssssssssssssssssss",
        "",
        "",
};

constexpr con::ColourKey legend[] = {
    {'L', 0x0C},  // light red: the rims of the banners, the credit's dashes
    {'r', 0x04},  // red
    {'s', 0x4C},  // light red on red: rims and shades within the banners
    {'t', 0x40},  // black on red: the lettering in the top banner
    {'d', 0x08},  // dark grey: shadow, signature, credit
    {'w', 0x07},  // light grey: the closing words
};

}  // namespace

constexpr ScreenImage closing_art = con::paint(glyphs, colours, legend, 0x07);
const ScreenImage APPEND = closing_art;

}  // namespace tolvane
