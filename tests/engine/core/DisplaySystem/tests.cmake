# Every model and texture of the sample disc the build writes loads into display data.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
add_dependencies(${QV_TEST_TARGET} sample_disc)
