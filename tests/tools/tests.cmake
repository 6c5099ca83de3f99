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
