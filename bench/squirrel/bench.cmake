# Lua 5.4 is the peer the Squirrel benchmarks compare against (bench only).
find_path(QV_LUA54_INCLUDE lua.h PATHS /usr/include/lua5.4 NO_DEFAULT_PATH)
find_library(QV_LUA54_LIB NAMES lua5.4)
if(NOT QV_LUA54_INCLUDE OR NOT QV_LUA54_LIB)
  message(FATAL_ERROR "Lua 5.4 (liblua5.4-dev) is needed for the Squirrel benchmarks")
endif()
target_include_directories(${QV_BENCH_TARGET} PRIVATE ${QV_LUA54_INCLUDE})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_LUA54_LIB})
