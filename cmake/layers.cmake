# Fails when a source includes a header of a layer it does not stand on.
# Run at build time (the `layers` target) over every source of the console
# and the programs:  cmake -DROOT=<source dir> -DSTAMP=<file> -P layers.cmake
#
# A layer is a folder; each may include its own headers and those of the
# layers listed for it. The programs see only the program-facing headers.

set(stands_on_os "")
set(stands_on_pc os)
set(stands_on_archive os)
set(stands_on_dos archive os)
set(stands_on_monitor pc os)
set(stands_on_terminal pc os)
set(stands_on_window monitor pc os)
set(stands_on_run terminal window monitor dos archive pc os)
set(stands_on_api run dos archive pc os)
set(program_headers console/console.h console/host.h console/screenart.h console/pc/screen.h
    console/pc/textlook.h console/pc/codepages.h console/run/program.h)

# The layer of a path below the source root, or "" for none of the console's.
function(layer_of path out)
  if(path MATCHES "^console/(os|pc|archive|dos|monitor|terminal|window|run)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^console/[^/]+$")
    set(${out} api PARENT_SCOPE)
  elseif(path MATCHES "^(murvex|tolvane)/")
    set(${out} program PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/console/*.h ${ROOT}/console/*.cpp ${ROOT}/murvex/*.h ${ROOT}/murvex/*.cpp
     ${ROOT}/tolvane/*.h ${ROOT}/tolvane/*.cpp ${ROOT}/tolvane/VO_TEXT)
set(faults "")
foreach(source ${sources})
  layer_of(${source} from)
  file(STRINGS ${ROOT}/${source} includes REGEX "^#include \"console/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    layer_of(${header} to)
    if(from STREQUAL "program")
      list(FIND program_headers ${header} found)
      if(found EQUAL -1)
        list(APPEND faults "${source}: includes ${header}; programs see only ${program_headers}")
      endif()
    elseif(NOT from STREQUAL to)
      list(FIND stands_on_${from} ${to} found)
      if(found EQUAL -1)
        list(APPEND faults "${source}: includes ${header}, but ${from}/ does not stand on ${to}/")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
file(TOUCH ${STAMP})
