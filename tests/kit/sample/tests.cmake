# The sample scene is read from the disc the build writes.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
add_dependencies(${QV_TEST_TARGET} sample_disc)
# The texture tests read the sample images with the dev tools' image reader.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
