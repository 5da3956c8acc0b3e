// What the PC writes outside its screen: messages on standard error, and the
// program's standard output, whose failure is told as coreutils tell it.
#pragma once

#include <string>
#include <string_view>

#include "console/os/exitcodes.h"

namespace con {

// "NAME: message" and a newline on standard error.
void report(const std::string& message);

// The bytes on standard output, after whatever stdio holds for it. False when
// they could not all be written (a full disk, a pipe whose reader is gone, a
// descriptor the program was started without): "write error" and the reason
// are then on standard error.
bool write_output(std::string_view bytes);

}  // namespace con
