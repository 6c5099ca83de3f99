# Clip and model-data fixtures come from the dev tools' writers; archives from the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
# The sample lamp's template and clips are read from the disc the build packs.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
add_dependencies(${QV_TEST_TARGET} sample_disc)
