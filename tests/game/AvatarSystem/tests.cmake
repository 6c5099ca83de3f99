# Character kinds load their body data and state machines from text packs written with the dev tools.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
# The sample characters' models are read from the disc the build packs.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
add_dependencies(${QV_TEST_TARGET} sample_disc)
