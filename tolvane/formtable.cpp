/*
 * Screen position and file label of each of the fourteen fields, in the order the dialog indexes
 * them.
 */
#include "tolvane/form.h"

namespace tolvane {

// Coordinates are 1-based. A label plus its terminator must fit category[19]: "bbs phone number: "
// is 18 characters.
const vars set[fields] = {
    {5, 37, 59, "handle: "},         {6, 37, 59, "real name: "},
    {7, 37, 39, "area code: "},      {8, 37, 59, "affiliations: "},
    {10, 39, 39, "ansi: "},          {11, 39, 39, "vga: "},
    {12, 39, 39, "lit: "},           {13, 39, 39, "courier: "},
    {15, 48, 48, "sysop: "},         {16, 37, 59, "bbs name: "},
    {17, 37, 39, "bbs area code: "}, {17, 42, 48, "bbs phone number: "},
    {18, 37, 59, "NUP: "},           {19, 37, 59, "bbs focus: "},
};

}  // namespace tolvane
