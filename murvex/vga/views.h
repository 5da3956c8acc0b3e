// The two VGA views, each a table the one viewing procedure (viewvga.h)
// runs over: viewvga(vga320) shows the selected file in mode 13h,
// viewvga(vga640) in mode 12h.
#pragma once

#include "murvex/vga/viewvga.h"

namespace murvex {

extern const VgaView vga320;
extern const VgaView vga640;

}  // namespace murvex
