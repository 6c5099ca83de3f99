# Attack data loading measures against pugixml parsing the same files (each with the base file
# it inherits): the floor that reading and checking the attacks adds to.
find_package(pugixml REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE pugixml::pugixml)
