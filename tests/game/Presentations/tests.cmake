# Translation files reach the tests in archives written with the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
# The screens' disc tests read the font and the GUI model sets the build packs, loose.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_DISC_STAGING_DIR="${CMAKE_BINARY_DIR}/disc-staging")
add_dependencies(${QV_TEST_TARGET} sample_disc)
