# vork_built_paths(TARGET): gives TARGET the paths of what the tests run (the
# programs, the font generator, a stranger's module, the source tree) as the
# variables of tests/support/built.h, in a file generated beside its build.
# Not as definitions on each compile line: those name the build's folder, and
# a compiler cache could then serve no other checkout.
function(vork_built_paths target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_built.cpp)
  file(GENERATE OUTPUT ${out} CONTENT
"// Made by CMake: where this build put what the tests run; do not edit.
#include \"support/built.h\"

namespace vtest::built {

const char* const murvex = \"$<$<TARGET_EXISTS:murvex>:$<TARGET_FILE:murvex>>\";
const char* const tolvane = \"$<$<TARGET_EXISTS:tolvane>:$<TARGET_FILE:tolvane>>\";
const char* const fontgen = \"$<$<TARGET_EXISTS:vork_fontgen>:$<TARGET_FILE:vork_fontgen>>\";
const char* const planted_module =
    \"$<$<TARGET_EXISTS:vork_planted_module>:$<TARGET_FILE:vork_planted_module>>\";
const char* const source_dir = \"${PROJECT_SOURCE_DIR}\";

}  // namespace vtest::built
")
  target_sources(${target} PRIVATE ${out})
endfunction()
