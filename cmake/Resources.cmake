# Binding resources to a module.
#
#   include(${CMAKE_SOURCE_DIR}/cmake/Resources.cmake)
#   cv_resources(target file.rc [INCLUDES dir...])
#
# cvrc compiles file.rc into ${CMAKE_CURRENT_BINARY_DIR}/res/file.res and a C++ source
# that embeds those bytes; the source is added to target, so the resources belong to the
# executable (the application instance's) or the shared library (found when the library
# is loaded) that target builds.
include_guard(GLOBAL)

function(cv_resources target rc)
  cmake_parse_arguments(ARG "" "" "INCLUDES" ${ARGN})
  get_filename_component(abs ${rc} ABSOLUTE)
  get_filename_component(base ${rc} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/res)
  set(res ${dir}/${base}.res)
  set(cpp ${dir}/${base}_res.cpp)
  set(flags "")
  foreach(inc ${ARG_INCLUDES})
    get_filename_component(absinc ${inc} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND flags -I ${absinc})
  endforeach()
  set(depargs "")
  set(depflags "")
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(depargs DEPFILE ${cpp}.d)
    set(depflags --depfile ${cpp}.d)
  endif()
  add_custom_command(
    OUTPUT ${res} ${cpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND $<TARGET_FILE:cvrc> ${flags} ${abs} -o ${res} --embed ${cpp} ${depflags}
    DEPENDS ${abs} cvrc
    ${depargs}
    COMMENT "cvrc ${rc}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
  target_link_libraries(${target} PRIVATE platform)
endfunction()
