# Archives for the tests are made with the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
# The sample disc's models and textures load from the archive the build packs.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
add_dependencies(${QV_TEST_TARGET} sample_disc)
