# The program's own application and factory live in the executable's folder: the unit tests
# compile them in, and one more test runs the real executable headless on the sample disc
# (it must exit with 0 and report the frames it ran).
target_sources(${QV_TEST_TARGET} PRIVATE
  ${PROJECT_SOURCE_DIR}/main/aQuorvel.cpp
  ${PROJECT_SOURCE_DIR}/main/aSampleRun.cpp
  ${PROJECT_SOURCE_DIR}/main/aSampleLamp.cpp
  ${PROJECT_SOURCE_DIR}/main/aSampleLampArchetype.cpp
  ${PROJECT_SOURCE_DIR}/main/kApplicationCreate.cpp)
# The sample-run tests read the disc the build packs.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
add_dependencies(${QV_TEST_TARGET} sample_disc)
add_test(NAME quorvel_boots_and_shuts_down
  COMMAND bash -c "set -o pipefail; \"$<TARGET_FILE:quorvel>\" 2>&1 | grep '5 frames in .* shutting down'")
set_tests_properties(quorvel_boots_and_shuts_down PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=5;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-save;ASAN_OPTIONS=halt_on_error=1:detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
# A default-length run shows the sample: the level loads step by step, the lamp goes through
# its state machine, and everything is torn down before the exit.
add_test(NAME quorvel_runs_the_sample
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_run_expected.txt"
          "$<TARGET_FILE:quorvel>")
set_tests_properties(quorvel_runs_the_sample PROPERTIES
  ENVIRONMENT "QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-sample-save;ASAN_OPTIONS=halt_on_error=1:detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
# Two runs with frame pictures on write the same files, byte for byte.
add_test(NAME quorvel_frame_dumps_repeat
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/frame_dumps_twice.sh" "$<TARGET_FILE:quorvel>" "${CMAKE_CURRENT_BINARY_DIR}/main/frame-dumps")
set_tests_properties(quorvel_frame_dumps_repeat PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=125;QV_FRAME_DUMP_EVERY=60;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/dump-save;ASAN_OPTIONS=halt_on_error=1:detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
