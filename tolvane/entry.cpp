// The tolvane process: its arguments and its main handed to the console.
// The global `show` (show.cpp) has set up the screen by then.
#include "tolvane/program.h"

int main(int argc, char** argv) { return con::run(argc, argv, tolvane::main, tolvane::program); }
