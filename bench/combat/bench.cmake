# Body data loading measures against pugixml parsing the same files: the floor that reading
# and checking the body parts adds to.
find_package(pugixml REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE pugixml::pugixml)
