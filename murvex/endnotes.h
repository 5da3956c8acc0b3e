// What the end of a run says about the last listing, on standard error below
// the farewell: the files the menu had no room for, or a listing with
// nothing in it. The screen keeps the DOS program's look; these lines are
// where a user who wondered finds out why.
#pragma once

namespace murvex {

// Leaves the lines for the end of the run (con::errline).
void tellendnotes();

}  // namespace murvex
