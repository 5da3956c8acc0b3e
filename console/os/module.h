// The optional parts of the console (the window display, sixel images) are
// modules: shared objects installed beside the programs and loaded only by a
// run that uses them, so that every other run maps none of the libraries they
// bring (SDL2 and what it opens, libchafa and glib). A module is looked for at
// one place relative to the running program's own file, the same in the build
// tree as where the programs are installed, and nowhere else.
#pragma once

#include <string>

namespace con {

// The address of `symbol` in the module `file` ("vork_window.so"), loading the
// module on first use; it stays loaded. Null, with the reason in `why`, when
// the module is not there, cannot be loaded, or is of another build, and when
// the program's own file cannot be found.
void* module_symbol(const char* file, const char* symbol, std::string& why);

}  // namespace con
