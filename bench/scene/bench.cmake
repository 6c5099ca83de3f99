# The scene update and cull benchmark measures against OpenSceneGraph's update and cull visitors.
find_package(OpenSceneGraph REQUIRED COMPONENTS osgUtil)
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${OPENSCENEGRAPH_INCLUDE_DIRS})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${OPENSCENEGRAPH_LIBRARIES})
