# Every shared library of ours names the libraries it uses: it is linked with --no-undefined, so a
# symbol that none of its own objects nor the libraries on its link line define stops its link,
# instead of being found later in whatever the program loaded first (and missing in a program that
# loads it alone). The static test libraries, which no linker checks on their own, are each linked
# once more into a shared library of their objects with --no-undefined (VREX_LINK_CHECK_STATIC),
# which the default build makes too: it costs one link each.

option(VREX_LINK_CHECK_STATIC "Link each static library of ours once more on its own, to find what its link line lacks" ON)

# Our targets of this folder and the folders under it.
function(_vrex_link_hygiene_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _vrex_link_hygiene_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_vrex_link_hygiene)
  _vrex_link_hygiene_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      target_link_options(${target} PRIVATE LINKER:--no-undefined)
    elseif(type STREQUAL "STATIC_LIBRARY" AND VREX_LINK_CHECK_STATIC)
      # The precompiled headers' own libraries hold no code of ours.
      if(target MATCHES "^vrex_(test_|test_code_)?pch$")
        continue()
      endif()
      add_library(${target}_link_check SHARED $<TARGET_OBJECTS:${target}>)
      # The library itself adds what its users get from it, as they get it: its link interface (its
      # members are not taken again: the objects define them).
      target_link_libraries(${target}_link_check PRIVATE ${target})
      target_link_options(${target}_link_check PRIVATE LINKER:--no-undefined)
      set_target_properties(${target}_link_check PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link-check)
    endif()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _vrex_link_hygiene)
