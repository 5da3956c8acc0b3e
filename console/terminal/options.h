// What the PC's settings ask of the terminal display: a colour depth and a way
// to show the graphics modes, each either given or left to detection.
#pragma once

namespace con {

enum class ColourDepth { detect, truecolour, palette256, ansi16 };
enum class GraphicsSetting { detect, blocks, kitty, sixel };

struct TerminalOptions {
    ColourDepth colours = ColourDepth::detect;
    GraphicsSetting graphics = GraphicsSetting::detect;
};

}  // namespace con
