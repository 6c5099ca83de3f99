# DetourCrowd's obstacle-avoidance query (librecast-dev) is the peer of the avoidance benchmark.
find_path(QV_RECAST_INCLUDE recastnavigation/DetourObstacleAvoidance.h)
find_library(QV_DETOUR_CROWD NAMES DetourCrowd)
find_library(QV_DETOUR NAMES Detour)
if(NOT QV_RECAST_INCLUDE OR NOT QV_DETOUR_CROWD OR NOT QV_DETOUR)
  message(FATAL_ERROR "DetourCrowd (librecast-dev) is needed for the avoidance benchmark")
endif()
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_RECAST_INCLUDE})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_DETOUR_CROWD} ${QV_DETOUR})
