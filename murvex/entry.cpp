// The murvex process: its arguments and its main handed to the console.
#include "murvex/program.h"

int main(int argc, char** argv) { return con::run(argc, argv, murvex::main, murvex::program); }
