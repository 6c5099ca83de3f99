# The HUD screens' tests read the font and the GUI model sets of the disc the build packs.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
add_dependencies(${QV_TEST_TARGET} sample_disc)
# The in-game menu's texts are read from a translation file in an archive the PAK writer makes.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
# golden/README.txt describes each HUD picture and names no picture that is gone.
add_test(NAME golden_readme_describes_the_hud_frames
         COMMAND bash "${PROJECT_SOURCE_DIR}/tests/support/golden_readme.sh" "${CMAKE_CURRENT_LIST_DIR}/golden")
