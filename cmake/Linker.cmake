# A faster linker than the default one when the machine has it: mold, else lld (scripts/setup
# installs Debian's lld), else gold (part of binutils). Each links our libraries and test programs
# in a fraction of the time ld.bfd takes.
include(CheckLinkerFlag)
if(NOT DEFINED VREX_LINKER)
  foreach(_linker mold lld gold)
    check_linker_flag(CXX -fuse-ld=${_linker} VREX_LINKER_${_linker}_WORKS)
    if(VREX_LINKER_${_linker}_WORKS)
      set(VREX_LINKER ${_linker} CACHE STRING "The linker given to -fuse-ld (empty: the compiler's default)")
      break()
    endif()
  endforeach()
endif()
if(VREX_LINKER)
  add_link_options(-fuse-ld=${VREX_LINKER})
  message(STATUS "Linking with ${VREX_LINKER}")
endif()
