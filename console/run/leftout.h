// What a place (an archive, a directory) left out, in the lines a run says
// it in: each file and why, made printable, a folder with the command that
// shows it, and after a few, how many more.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/archive/packfile.h"

namespace con {

// A file a place left out, and why, made printable (pc/printable.h), with
// `between` the two: a start's report and refusals say " left out: ", a
// command's list of a pack's files ": ".
std::string left_out_line(const LeftOut& l, std::string_view between);

// One line for each file a place left out: "PROGRAM: PLACE: WHAT left out:
// WHY" ("PROGRAM: WHAT..." where the program started), every byte that could
// act on a terminal escaped (pc/printable.h); a folder's ends with the
// command that shows it, "; to show it: PROGRAM PLACE FOLDER", each name
// quoted for the shell. After the first
// `left_out_named`, one line says how many more: a hostile pack leaves out
// thousands, and a person reads the first few. The line saying where an
// archive's reading stopped comes last, always: it is not one of them.
constexpr std::size_t left_out_named = 20;
std::string left_out_report(const char* program, const std::string& place,
                            const std::vector<LeftOut>& left_out);

}  // namespace con
