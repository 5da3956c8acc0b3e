# The Debian packages of the libraries a target opens by name when first
# needed (dlopen) rather than links: the package scan of linked libraries
# does not see them, so a package built without them installs programs that
# fail at the first archive that needs one. The names are the target's
# compile definitions VORK_<NAME>_SONAME="libNAME.so.N", the same the code
# opens; each is mapped to the package that holds the library on this
# machine (dpkg-query -S), or, where dpkg cannot say, to Debian's usual
# name for it (libNAME.so.N in libNAMEN, libNAME-N after a digit).

function(vork_dlopen_depends var target)
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  if(NOT definitions)
    return()
  endif()
  set(packages "")
  foreach(definition IN LISTS definitions)
    if(NOT definition MATCHES "^VORK_[A-Z0-9_]+_SONAME=\"?([^\"]+)\"?$")
      continue()
    endif()
    set(soname ${CMAKE_MATCH_1})
    execute_process(COMMAND dpkg-query -S "*/${soname}" OUTPUT_VARIABLE found
                    ERROR_QUIET RESULT_VARIABLE failed)
    set(package "")
    if(NOT failed AND found MATCHES "^([a-z0-9.+-]+)(:[a-z0-9]+)?: ")
      set(package ${CMAKE_MATCH_1})
    elseif(soname MATCHES "^(lib.+)\\.so\\.([0-9]+)$")
      set(separator "")
      if(CMAKE_MATCH_1 MATCHES "[0-9]$")
        set(separator "-")
      endif()
      string(TOLOWER "${CMAKE_MATCH_1}${separator}${CMAKE_MATCH_2}" package)
    endif()
    if(package)
      list(APPEND packages ${package})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages ", " packages)
  set(${var} "${packages}" PARENT_SCOPE)
endfunction()
