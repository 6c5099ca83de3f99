# The qv-anim tests run the tool itself.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_ANIM_EXE="$<TARGET_FILE:qv-anim>")
add_dependencies(${QV_TEST_TARGET} qv-anim)
# The qv-thpmovie test runs the movie tool.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_THPMOVIE_EXE="$<TARGET_FILE:qv-thpmovie>")
add_dependencies(${QV_TEST_TARGET} qv-thpmovie)
# The qv-music tests decode what they encode and run the tool itself.
target_link_libraries(${QV_TEST_TARGET} PRIVATE ${QV_VORBISFILE_LIBRARY})
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_MUSIC_EXE="$<TARGET_FILE:qv-music>")
add_dependencies(${QV_TEST_TARGET} qv-music)
# tools/run keeps a player's saves out of the build tree.
add_test(NAME tools_run_keeps_saves_out_of_the_build
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_saves.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:quorvel> ${QV_DISC_DIR}
                 ${PROJECT_SOURCE_DIR}/data/sample/input/quit_save.txt ${qv_runs_dir}/sample_quit_save
                 ${CMAKE_CURRENT_BINARY_DIR}/tools/run_saves)
set_tests_properties(tools_run_keeps_saves_out_of_the_build PROPERTIES ENVIRONMENT "${qv_test_env}"
                     FIXTURES_REQUIRED run_sample_quit_save)
