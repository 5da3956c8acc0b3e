# The layer check held to the layers as they are meant to be: for every pair
# of layers, and for a program and every header, a tree of one file with one
# include is checked by cmake/layers.cmake, which must accept exactly the
# includes this table allows. A rule loosened or tightened there fails here.
#   cmake -DCHECK=<cmake/layers.cmake> -DWORK=<scratch dir> -P graph.cmake

set(layers os pc archive dos monitor terminal window run api)
set(allowed_os "")
set(allowed_pc os)
set(allowed_archive os)
set(allowed_dos archive os)
set(allowed_monitor pc os)
set(allowed_terminal pc os)
set(allowed_window monitor pc os)
set(allowed_run terminal window monitor dos archive pc os)
set(allowed_api run dos archive pc os)
# What a program may include; every other header of the console is refused.
set(program_sees console/console.h console/host.h console/screenart.h console/pc/screen.h
    console/pc/textlook.h console/pc/codepages.h console/run/program.h)

# A file of the layer (or of a program) and a header of it.
function(file_in layer name out)
  if(layer STREQUAL "api")
    set(${out} console/${name} PARENT_SCOPE)
  elseif(layer STREQUAL "program")
    set(${out} murvex/${name} PARENT_SCOPE)
  else()
    set(${out} console/${layer}/${name} PARENT_SCOPE)
  endif()
endfunction()

set(wrong "")
set(case 0)
# Checks a tree where `source` includes `header`; `expect` is TRUE to pass.
function(check source header expect)
  math(EXPR n "${case} + 1")
  set(case ${n} PARENT_SCOPE)
  set(root ${WORK}/${n})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DSTAMP=${root}.stamp -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(passed TRUE)
  else()
    set(passed FALSE)
  endif()
  if(NOT passed STREQUAL expect)
    set(wrong "${wrong}\n  ${source} including ${header}: expected ${expect}, the check said ${passed}"
        PARENT_SCOPE)
  endif()
  file(REMOVE_RECURSE ${root} ${root}.stamp)
endfunction()

foreach(from ${layers})
  file_in(${from} a.cpp source)
  foreach(to ${layers})
    file_in(${to} b.h header)
    list(FIND allowed_${from} ${to} found)
    if(from STREQUAL to OR NOT found EQUAL -1)
      check(${source} ${header} TRUE)
    else()
      check(${source} ${header} FALSE)
    endif()
  endforeach()
endforeach()

file_in(program a.cpp source)
foreach(header ${program_sees})
  check(${source} ${header} TRUE)
endforeach()
foreach(to ${layers})
  file_in(${to} b.h header)
  check(${source} ${header} FALSE)
endforeach()

if(wrong)
  message(FATAL_ERROR "The layer check disagrees with the layers:${wrong}")
endif()
message(STATUS "The layer check agrees with the layers: ${case} includes")
