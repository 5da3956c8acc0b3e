// The run's start as the command line asks for it: the mask and viewer to
// start with, and a picture to open before the menu is ever shown.
#pragma once

namespace murvex {

// Sets the start values the command line asked for and reads the file list
// with them. A directory or archive named without --mask that holds nothing
// the start mask lists is listed with *.* instead, so that a pack of .ANS
// files shows its files. True when the listed picture is to be opened at once.
bool takestartrequest();

}  // namespace murvex
