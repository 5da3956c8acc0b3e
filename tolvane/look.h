// What tolvane's three screens share: the group's colours, one legend for all
// of them, and the frame the form and the closing screen stand in (the top
// banner narrowing into the top left corner, the bottom one rising along the
// right edge, and the credit line between them). A screen gives only its own
// art; the frame is drawn under it, and art run into the frame stops the build.
#pragma once

#include "console/screenart.h"

namespace tolvane {

inline constexpr con::ColourKey legend[] = {
    {'L', 0x0C},  // light red: rims of the letters and the banners, the credit's dashes
    {'r', 0x04},  // red
    {'s', 0x4C},  // light red on red: rims and shades within letters and banners
    {'g', 0x48},  // dark grey on red: shades at the letters' foot
    {'t', 0x40},  // black on red: the lettering in the top banner
    {'d', 0x08},  // dark grey: shadows, signature, credit, the prompt's words, field frames
    {'w', 0x07},  // light grey: labels and words
    {'W', 0x0F},  // white: the blank inside a choice's brackets
};

// Where no art is: light grey on black, as DOS leaves the screen.
inline constexpr uint8_t blank = 0x07;

inline constexpr con::Art frame = {
    {
        "▓▓▓▓▓▓▒▒▒▒▒▒░░░░░░░░░░░░░░░░██v o r k a d e l i c   ·   a p p l i c a t i o n███",
        "▓▓▓▒▒▒░░░░░░████████████████▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
        "▒▒▒░░░██████▄▄▄▄▄▀▀▀▀▀▀▀▀▀▀▀▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
        "░░░███▄▄▄▀▀▀▄▄▄▄▄▀▀▀▀▀▀▀▀▀▀▀                                        marrow/vrk",
        "███▄▀▀▄▄▄▀▀▀",
        "▄▀▀▄▀▀",
        "▄▀▀",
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
        "",
        "                                                                             ▄▄▀",
        "                                                                         ▄▄▄▀███",
        "               - tolvane v4.0 · coded by kestrel of vorkadelic -▄▄▄▄▄▄▀▀▀████░░░",
        "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀███████████░░░░▒▒▒",
        "██████████████████████████████████████████████████████████████░░░░░░░░░░░▒▒▒▒▓▓▓",
        "",
        "",
    },
    {
        "ssssssssssssssssssssssssssssrrtttttttttttttttttttttttttttttttttttttttttttttttrrr",
        "ssssssssssssrrrrrrrrrrrrrrrrssssssssssssssssssssssssssssssssssssssssssssssssssss",
        "ssssssrrrrrrsssssLLLLLLLLLLLdddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "sssrrrsssLLLdddddddddddddddd                                        dddddddddd",
        "rrrsLLdddddd",
        "sLLddd",
        "ddd",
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
        "",
        "                                                                             LLs",
        "                                                                         LLLsrrr",
        "               LdddddddddddddddddddddddddddddddddddddddddddddddLLLLLLLsssrrrrsss",
        "ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssrrrrrrrrrrrsssssss",
        "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrssssssssssssssssss",
        "",
        "",
    },
};

// A screen in the group's colours on a blank page.
constexpr ScreenImage painted(const con::ArtLayer& glyphs, const con::ArtLayer& colours) {
    return con::paint(glyphs, colours, legend, blank);
}

// A screen's own art inside the frame.
constexpr ScreenImage framed(const con::ArtLayer& glyphs, const con::ArtLayer& colours) {
    const con::Art pictures[] = {frame, {glyphs, colours}};
    return con::paint(pictures, legend, blank);
}

}  // namespace tolvane
