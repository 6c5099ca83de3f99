# The NIF load benchmark measures against OpenSceneGraph reading its native binary format.
find_package(OpenSceneGraph REQUIRED COMPONENTS osgDB)
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${OPENSCENEGRAPH_INCLUDE_DIRS})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${OPENSCENEGRAPH_LIBRARIES})
