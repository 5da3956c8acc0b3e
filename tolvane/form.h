// The form's fields: where each lies on the form picture, and the label its
// answer gets in the application file.
#pragma once

#include <cstdint>

namespace tolvane {

// One field of the form.
struct vars {
    std::int16_t y;      // screen row
    std::int16_t left;   // first column of the input area
    std::int16_t right;  // last column; the brackets stand just outside
    char category[19];   // file label, ending ": "
};

// Dialog order: four text fields, four positions, the board question, five
// board fields.
inline constexpr int fields = 14;
extern const vars set[fields];

// Marks field CURR as the one being typed into: grey brackets, white dots,
// the cursor on its first column, colour white.
void select(int CURR);
// Closes field DCURR: black dots from column left + FART - 1 to the end of
// the area, and the closing bracket drawn again.
void deselect(int DCURR, int FART);

}  // namespace tolvane
