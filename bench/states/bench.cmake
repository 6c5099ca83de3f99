# The peer of the state-machine benchmark is Lua 5.4 (Debian package liblua5.4-dev): the same
# guard machine written as Lua state handlers, the way a game would script it.
find_path(QV_LUA54_INCLUDE lua.h PATHS /usr/include/lua5.4 NO_DEFAULT_PATH)
find_library(QV_LUA54_LIB NAMES lua5.4)
if(QV_LUA54_INCLUDE AND QV_LUA54_LIB)
  target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_LUA54_INCLUDE})
  target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_LUA54_LIB})
  target_compile_definitions(${QV_BENCH_TARGET} PRIVATE QV_BENCH_HAVE_LUA=1)
else()
  message(WARNING "Lua 5.4 not found (install liblua5.4-dev): the state-machine benchmark runs without its peer")
endif()
