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

# Relative relocations packed (DT_RELR): each word the loader adjusts by the load address takes a
# bit of a bitmap instead of a 24-byte RELA entry, so the app library's 59,000 of them take 19 KB
# instead of 1.4 MB that every start reads (glibc 2.36 applies them). A linker that knows
# -z pack-relative-relocs (lld 15, ld.bfd 2.38, mold) also records the glibc version this needs;
# lld 14 packs them with --pack-dyn-relocs=relr only, and glibc refuses such an object unless it
# names that version, so an object naming the version's symbol goes on the link line with it.
# Each candidate is tried on a program that must have the table and run.
option(VREX_PACK_RELATIVE_RELOCS "Pack relative relocations (DT_RELR)" ON)
function(_vrex_find_relr_options)
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/vrex-relr)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/probe.cpp "const char* volatile vrexRelrProbe = \"x\";\nint main() { return vrexRelrProbe[0] == 'x' ? 0 : 1; }\n")
  # A reference to the version glibc names for DT_RELR that the program keeps without using: an
  # empty section that --gc-sections may not drop, with a relocation of no effect naming the
  # version's symbol, so the object depends on the version and the loader has nothing to do.
  set(mark ${dir}/glibc-relr-version-kept)
  file(WRITE ${mark}.s
    "\t.section .data.vrex_glibc_relr_version,\"awR\",@progbits\n"
    "\t.reloc ., R_X86_64_NONE, GLIBC_ABI_DT_RELR\n"
    "\t.section .note.GNU-stack,\"\",@progbits\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -c -x assembler ${mark}.s -o ${mark}.o
    RESULT_VARIABLE assembled OUTPUT_QUIET ERROR_QUIET)
  set(candidates "LINKER:-z,pack-relative-relocs")
  if(assembled EQUAL 0)
    list(APPEND candidates "LINKER:--pack-dyn-relocs=relr|${mark}.o")
  endif()
  set(linker)
  if(VREX_LINKER)
    set(linker -fuse-ld=${VREX_LINKER})
  endif()
  foreach(candidate IN LISTS candidates)
    string(REPLACE "|" ";" options "${candidate}")
    string(REPLACE "LINKER:" "-Wl," flags "${options}")
    # As the product links: unreached sections dropped.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -fPIE -pie ${linker} -Wl,--gc-sections ${flags} ${dir}/probe.cpp -o ${dir}/probe
      RESULT_VARIABLE linked OUTPUT_QUIET ERROR_QUIET)
    if(NOT linked EQUAL 0)
      continue()
    endif()
    execute_process(COMMAND ${CMAKE_READELF} -d ${dir}/probe OUTPUT_VARIABLE dynamic ERROR_QUIET)
    execute_process(COMMAND ${dir}/probe RESULT_VARIABLE ran OUTPUT_QUIET ERROR_QUIET)
    if(dynamic MATCHES "\\(RELR\\)" AND ran EQUAL 0)
      message(STATUS "Relative relocations packed: ${options}")
      set(VREX_RELR_LINK_OPTIONS ${options} PARENT_SCOPE)
      # The mark, when there is one, is an input of every link.
      list(FILTER options EXCLUDE REGEX "^LINKER:")
      set(VREX_RELR_LINK_DEPENDS ${options} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(STATUS "Relative relocations not packed: the linker or the C library cannot")
endfunction()
set(VREX_RELR_LINK_OPTIONS)
set(VREX_RELR_LINK_DEPENDS)
if(VREX_PACK_RELATIVE_RELOCS AND CMAKE_READELF)
  _vrex_find_relr_options()
endif()
