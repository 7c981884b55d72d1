# Compiling source-language modules (.prg) into a target at build time.
#
# Usage (in a subsystem's CMakeLists.txt):
#
#   include(${CMAKE_SOURCE_DIR}/cmake/Prg.cmake)
#   cv_prg_module(objects classes.prg object.prg [INCLUDES dir...] [LIBRARY])
#
# Each FILE.prg is compiled by cvc into ${CMAKE_CURRENT_BINARY_DIR}/prg/FILE.cpp, which is
# added to the target's sources. The generated file defines the registration routine
# `void cv_module_<NAME>()`, NAME being the file's base name in upper case (classes.prg
# gives cv_module_CLASSES); call it from your subsystem's registration function. Header
# includes (#include "x.ch") are searched in the .prg's folder, then in INCLUDES (folders
# relative to the calling CMakeLists.txt).
# LIBRARY emits the module-library form (entries and registration through the host's
# two exports, registration from the shared object's constructor).
include_guard(GLOBAL)

function(cv_prg_module target)
  cmake_parse_arguments(ARG "LIBRARY" "" "INCLUDES" ${ARGN})
  set(flags "")
  if(ARG_LIBRARY)
    list(APPEND flags --library)
  endif()
  foreach(dir ${ARG_INCLUDES})
    get_filename_component(absdir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND flags -I ${absdir})
  endforeach()
  foreach(prg ${ARG_UNPARSED_ARGUMENTS})
    get_filename_component(abs ${prg} ABSOLUTE)
    get_filename_component(base ${prg} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/prg/${base}.cpp)
    set(depargs "")
    if(CMAKE_GENERATOR MATCHES "Ninja")
      # cvc names the included files it read, so a changed header recompiles the module
      set(depargs DEPFILE ${out}.d)
      set(depflags --depfile ${out}.d)
    else()
      set(depflags "")
    endif()
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/prg
      COMMAND $<TARGET_FILE:cvc> ${flags} ${depflags} ${abs} -o ${out}
      DEPENDS ${abs} cvc
      ${depargs}
      COMMENT "cvc ${prg}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
