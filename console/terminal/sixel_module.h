// The sixel encoder as a module (console/os/moduletag.h, console/os/module.h):
// libchafa, and the glib it needs, are mapped only by a run that shows sixel
// images. The file the terminal display loads, and the one function it exports.
#pragma once

#include <cstdint>
#include <string>

namespace con {

inline constexpr char sixel_module_file[] = "vork_sixel.so";
inline constexpr char sixel_module_entry[] = "vork_sixel_encode";

// Appends the sixel image of `rgba` (width x height pixels, 4 bytes each,
// whole 6-pixel bands) at its own size to `out`.
using SixelModuleEntry = void (*)(const uint8_t* rgba, int width, int height, std::string& out);

}  // namespace con
