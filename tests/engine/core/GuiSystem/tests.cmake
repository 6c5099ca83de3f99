# Models and font assets for the tests are packed with the dev tools' writers; the sample
# font is read from the disc the build packs.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
add_dependencies(${QV_TEST_TARGET} sample_disc)
