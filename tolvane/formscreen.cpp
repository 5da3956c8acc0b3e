// The form: the labels and empty fields the dialog fills in, between the top
// banner (narrowing into the top left corner) and the bottom one (rising along
// the right edge). The banners and the credit line are the closing screen's too.
#include "console/screenart.h"
#include "tolvane/screens.h"

namespace tolvane {

namespace {

constexpr con::ArtLayer glyphs = {
        "▓▓▓▓▓▓▒▒▒▒▒▒░░░░░░░░░░░░░░░░██v o r k a d e l i c   ·   a p p l i c a t i o n███",
        "▓▓▓▒▒▒░░░░░░████████████████▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
        "▒▒▒░░░██████▄▄▄▄▄▀▀▀▀▀▀▀▀▀▀▀▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
        "░░░███▄▄▄▀▀▀▄▄▄▄▄▀▀▀▀▀▀▀▀▀▀▀                                        marrow/vrk",
        "███▄▀▀▄▄▄▀▀▀       Handle          [.......................]",
        "▄▀▀▄▀▀             Real Name       [.......................]",
        "▄▀▀                Your Area Code  [...]",
        "                   Affiliations    [.......................]",
        "                   Position Sought -",
        "                         ANSi Artist [ ]",
        "                         VGA Artist  [ ]",
        "                         LiT Artist  [ ]",
        "                         Courier     [ ]",
        "",
        "                   Do you currently run a BBS [ ]",
        "                   Name            [.......................]",
        "                   Number          (   )    -",
        "                   NUP             [.......................]",
        "                   Primary focus   [.......................]                 ▄▄▀",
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
        "rrrsLLdddddd       wwwwww          ddddddddddddddddddddddddd",
        "sLLddd             wwwwwwwww       ddddddddddddddddddddddddd",
        "ddd                wwwwwwwwwwwwww  ddddd",
        "                   wwwwwwwwwwww    ddddddddddddddddddddddddd",
        "                   wwwwwwwwwwwwwww d",
        "                         wwwwwwwwwww dWd",
        "                         wwwwwwwwww  dWd",
        "                         wwwwwwwwww  dWd",
        "                         wwwwwww     dWd",
        "",
        "                   wwwwwwwwwwwwwwwwwwwwwwwwww dWd",
        "                   wwww            ddddddddddddddddddddddddd",
        "                   wwwwww          dddddddddd",
        "                   www             ddddddddddddddddddddddddd",
        "                   wwwwwwwwwwwww   ddddddddddddddddddddddddd                 LLs",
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
    {'d', 0x08},  // dark grey: shadow, signature, credit, field frames
    {'w', 0x07},  // light grey: labels
    {'W', 0x0F},  // white: the blank inside a choice's brackets
};

}  // namespace

constexpr ScreenImage form_art = con::paint(glyphs, colours, legend, 0x07);
const ScreenImage APP = form_art;

}  // namespace tolvane
