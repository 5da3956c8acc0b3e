// The TrueType reader of a font generator built without FreeType: CMake
// never asks it for a TrueType font, and says so if it is asked anyway.
#include "console/monitor/ttf_font.h"

namespace fontgen {

bool read_ttf(const std::string&, int, Glyphs&, std::string& why) {
    why = "cannot be read: this font generator was built without FreeType";
    return false;
}

}  // namespace fontgen
