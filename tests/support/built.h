// Where the build put what the tests run: the programs, the font generator,
// a stranger's module, and the source tree. They are variables of one
// generated file (cmake/builtpaths.cmake makes it), not definitions on every
// test's compile line, so that a build in another folder compiles the same
// lines and a compiler cache serves every checkout; the names stay the ones
// the tests have always used.
#pragma once

namespace vtest::built {

extern const char* const murvex;
extern const char* const tolvane;
extern const char* const fontgen;  // "" where the build made no font generator
extern const char* const planted_module;
extern const char* const source_dir;

}  // namespace vtest::built

#define MURVEX_BIN (::vtest::built::murvex)
#define TOLVANE_BIN (::vtest::built::tolvane)
#define FONTGEN_BIN (::vtest::built::fontgen)
#define PLANTED_MODULE (::vtest::built::planted_module)
#define SOURCE_DIR (::vtest::built::source_dir)
