# Build helpers shared by every layer. Each folder contributes its sources by globbing,
# so work in two subsystem folders never touches the same build-file line.

set(QV_WARNINGS -Wall -Wextra -Werror)

function(qv_warnings target)
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
endfunction()

# qv_glob_sources(<out-var> <dir>...) : every .cpp/.c below the given folders.
function(qv_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A static library from a list of source files; an empty layer gets a placeholder
# translation unit so that every layer exists from the start.
function(qv_library name)
  cmake_parse_arguments(QV "" "" "SOURCES;DEPS;INCLUDES" ${ARGN})
  if(NOT QV_SOURCES)
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${name}_placeholder.cpp")
    if(NOT EXISTS "${placeholder}")
      file(WRITE "${placeholder}" "// ${name} has no sources yet.\nnamespace { [[maybe_unused]] int qv_placeholder_${name}; }\n")
    endif()
    set(QV_SOURCES "${placeholder}")
  endif()
  add_library(${name} STATIC ${QV_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${QV_INCLUDES})
  target_link_libraries(${name} PUBLIC ${QV_DEPS})
  qv_warnings(${name})
endfunction()
