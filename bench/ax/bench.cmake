# The peer: OpenAL Soft rendering through its loopback device.
find_package(OpenAL REQUIRED)
target_include_directories(${QV_BENCH_TARGET} PRIVATE ${OPENAL_INCLUDE_DIR})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${OPENAL_LIBRARY})
