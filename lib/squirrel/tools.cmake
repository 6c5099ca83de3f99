# The sq command-line runner: runs a script file through the library.
add_executable(sq ${CMAKE_CURRENT_SOURCE_DIR}/sq/main.cpp)
target_link_libraries(sq PRIVATE qv_squirrel)
qv_warnings(sq)
