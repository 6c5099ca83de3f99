# The program's sample code and host set-up live in the executable's folder: the unit tests link
# its library, and more tests run the real executable headless on the sample disc.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_sample)
# The sample-run tests read the disc the build packs.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
add_dependencies(${QV_TEST_TARGET} sample_disc)
# The golden-frame test runs the game itself.
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_QUORVEL_EXE="$<TARGET_FILE:quorvel>"
  QV_SAMPLE_INPUT_DIR="${PROJECT_SOURCE_DIR}/data/sample/input")
add_dependencies(${QV_TEST_TARGET} quorvel)
# The game runs take most of the folder's time. A run that several checks read (expected lines,
# golden frames) runs once, as a ctest entry of its own that the checks require, so that ctest
# spreads the runs over the cores and no run is made twice; the folder's test runs the rest.
set(QV_TEST_ARGS "--gtest_filter=-Runs/SampleFrames.*:SampleFrontEndTest.*")
# The front end's cases run the game in the test process, one after another: two entries of their
# own (the starts from the main menu and the command line; the lamp, the crate and the stop in the load).
foreach(part IN ITEMS starts props)
  if(part STREQUAL "starts")
    set(filter "SampleFrontEndTest.A*:SampleFrontEndTest.W*:SampleFrontEndTest.P*")
  else()
    set(filter "SampleFrontEndTest.T*:SampleFrontEndTest.S*:-SampleFrontEndTest.TheMainMenuComesBack*")
  endif()
  add_test(NAME test_main_sample_front_end_${part}
           COMMAND ${QV_TEST_EXE} --qv_test_dir=main --gtest_filter=${filter}
           WORKING_DIRECTORY ${QV_TEST_WORKING_DIR})
  set_tests_properties(test_main_sample_front_end_${part} PROPERTIES ENVIRONMENT "${QV_TEST_ENV}" COST 1000)
endforeach()
# The main menu's return from a level runs the game for 680 frames of the 3-D menu: an entry of its
# own, so that it runs beside the others.
add_test(NAME test_main_sample_menu_return
         COMMAND ${QV_TEST_EXE} --qv_test_dir=main --gtest_filter=SampleFrontEndTest.TheMainMenuComesBack*
         WORKING_DIRECTORY ${QV_TEST_WORKING_DIR})
set_tests_properties(test_main_sample_menu_return PROPERTIES ENVIRONMENT "${QV_TEST_ENV}" COST 1000)
set(qv_runs_dir ${QV_TEST_WORKING_DIR}/runs)
set(qv_test_exe ${QV_TEST_EXE})
set(qv_test_working_dir ${QV_TEST_WORKING_DIR})
set(qv_test_env "${QV_TEST_ENV}")
set(qv_run_env "QV_HEADLESS=1;QV_FIXED_TIME=1;ASAN_OPTIONS=halt_on_error=1:detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
# The golden frames of each run, from its row in aSampleFrames_test.cpp: a run that writes
# pictures writes those alone, since drawing a frame costs far more than playing it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/aSampleFrames_test.cpp)
file(READ ${CMAKE_CURRENT_LIST_DIR}/aSampleFrames_test.cpp qv_frame_rows)
# qv_sample_run(<run> <frame limit> <input script under data/sample/input, or "">
#               [FRAMES_EVERY <retraces>] [ARGS <game arguments>...])
# One run of the game on the sample disc: its output and exit status go to runs/<run>, and with
# FRAMES_EVERY the frames shown go to runs/<run>/frames: those of the run's golden row when it has
# one, else every so many retraces. QV_ALL_FRAMES=ON writes every so many retraces for all runs
# (to choose new golden frames).
option(QV_ALL_FRAMES "Sample runs write every FRAMES_EVERY-th frame, not their golden ones alone" OFF)
function(qv_sample_run run limit script)
  cmake_parse_arguments(QV_RUN "" "FRAMES_EVERY" "ARGS" ${ARGN})
  set(env "QV_FRAME_LIMIT=${limit};QV_DISC_ROOT=${QV_DISC_DIR};${qv_run_env}")
  if(script)
    list(APPEND env "QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/${script}")
  endif()
  if(QV_RUN_FRAMES_EVERY)
    list(APPEND env "QV_FRAME_DUMP_EVERY=${QV_RUN_FRAMES_EVERY}")
    string(REGEX MATCH "\\{\"${run}\", \"[^\"]*\", \"[^\"]*\", [0-9]+, [0-9]+, \\{([0-9, ]+)\\}\\}" row "${qv_frame_rows}")
    if(row AND NOT QV_ALL_FRAMES)
      string(REPLACE " " "" frames "${CMAKE_MATCH_1}")
      list(APPEND env "QV_FRAME_DUMP_AT=${frames}")
    endif()
  endif()
  add_test(NAME run_${run} COMMAND bash "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_once.sh" "${qv_runs_dir}/${run}"
           "$<TARGET_FILE:quorvel>" ${QV_RUN_ARGS})
  set_tests_properties(run_${run} PROPERTIES ENVIRONMENT "${env}" FIXTURES_SETUP run_${run} COST 1000)
endfunction()

# The checker itself: lines in order, and "!" lines that no output line may hold.
add_test(NAME quorvel_expect_lines_checks_its_cases
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines_cases.sh" "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh"
          "${CMAKE_CURRENT_BINARY_DIR}/main/expect-lines-cases")
# qv_sample_check(<test> <run> <expected-lines file>): the run's output holds the file's lines.
function(qv_sample_check test run expected)
  add_test(NAME ${test} COMMAND bash "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/expect_lines.sh" --run "${qv_runs_dir}/${run}"
           "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${expected}")
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED run_${run})
endfunction()

# qv_sample_frames(<run>): the run's chosen frames match their goldens (the row of the same name
# in aSampleFrames_test.cpp).
function(qv_sample_frames run)
  add_test(NAME test_main_frames_${run}
           COMMAND ${qv_test_exe} --qv_test_dir=main --gtest_filter=Runs/SampleFrames.MatchGoldenFrames/${run}
           WORKING_DIRECTORY ${qv_test_working_dir})
  set_tests_properties(test_main_frames_${run} PROPERTIES
    ENVIRONMENT "QV_SAMPLE_RUN_DIR=${qv_runs_dir}/${run};${qv_test_env}" FIXTURES_REQUIRED run_${run})
endfunction()

# The shared runs, and the golden frames of those that write pictures.
qv_sample_run(sample_level 819 press_a.txt FRAMES_EVERY 20)
qv_sample_run(sample_idle 740 remotes_idle.txt ARGS SamplePell)
qv_sample_run(sample_traversal 876 traversal.txt ARGS SamplePell)
qv_sample_run(sample_gui 1320 gui_button.txt FRAMES_EVERY 5)
qv_sample_run(sample_door_fade 1520 door_fade.txt FRAMES_EVERY 10 ARGS SamplePell)
qv_sample_run(sample_hero 1483 hero_walk.txt FRAMES_EVERY 10)
qv_sample_run(sample_flying 1600 fly_rail.txt FRAMES_EVERY 10 ARGS SampleFlying)
qv_sample_run(sample_story 2678 story.txt FRAMES_EVERY 10 ARGS SamplePell)
qv_sample_run(sample_hero_close 655 hero_close.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_camera 740 hero_camera.txt ARGS Sample)
qv_sample_run(sample_hero_ride 825 hero_ride.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_traversal 1185 hero_traversal.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_gear 740 hero_gear.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_story 2104 hero_story.txt FRAMES_EVERY 10)
qv_sample_run(sample_hero_sentry 1235 hero_sentry.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_grind 540 hero_grind.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_vine 1900 hero_vine.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_lamp 480 hero_lamp.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_props 715 hero_props.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_court 585 hero_court.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_hero_vent 815 hero_vent.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_main_menu 1125 main_menu.txt FRAMES_EVERY 10)
qv_sample_run(sample_main_menu_consoles 1760 main_menu_consoles.txt FRAMES_EVERY 10)
qv_sample_run(sample_french_files 501 front_end.txt FRAMES_EVERY 10 ARGS lang3)
qv_sample_run(sample_french_consoles 1001 main_menu_consoles.txt FRAMES_EVERY 10 ARGS lang3)
qv_sample_run(sample_menu_dpad 1125 menu_dpad.txt FRAMES_EVERY 10)
qv_sample_run(sample_boot_menu 35 boot_menu.txt FRAMES_EVERY 5)
qv_sample_run(sample_arena 2700 arena.txt FRAMES_EVERY 10 ARGS SampleArena)
qv_sample_run(sample_arena_backtrack 2400 arena_backtrack.txt FRAMES_EVERY 10 ARGS SampleArena)
qv_sample_run(sample_arcade 2200 fly_rail.txt FRAMES_EVERY 10 ARGS F1T_SP)
qv_sample_run(sample_previewer 300 previewer.txt FRAMES_EVERY 10)
qv_sample_run(sample_court_lantern 520 court_lantern.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_run(sample_arcade_return 2960 arcade_return.txt)
foreach(run sample_boot_menu sample_level sample_gui sample_main_menu sample_main_menu_consoles sample_menu_dpad
            sample_door_fade sample_zones
            sample_hero sample_flying
            sample_story sample_hero_close
            sample_hero_ride sample_hero_traversal sample_hero_gear sample_hero_story sample_hero_sentry
            sample_hero_grind sample_hero_vine sample_hero_lamp sample_arena sample_arena_backtrack sample_hero_props
            sample_hero_court sample_arcade sample_previewer sample_hero_vent
            sample_court_lantern sample_french_files sample_french_consoles)
  qv_sample_frames(${run})
endforeach()
# golden/README.txt describes each golden picture and names no picture that is gone.
add_test(NAME golden_readme_describes_the_sample_frames
         COMMAND bash "${PROJECT_SOURCE_DIR}/tests/support/golden_readme.sh" "${CMAKE_CURRENT_LIST_DIR}/golden")

add_test(NAME quorvel_boots_and_shuts_down
  COMMAND bash -c "set -o pipefail; \"$<TARGET_FILE:quorvel>\" 2>&1 | grep 'quorvel: 5 frames run; exit status 0'")
set_tests_properties(quorvel_boots_and_shuts_down PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=5;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-save;${qv_run_env}")
# A default-length run without input: the boot state hands over to the release sequence, whose
# strap warning waits (the front-end run goes on past it to the main menu).
add_test(NAME quorvel_runs_the_sample
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_run_expected.txt"
          "$<TARGET_FILE:quorvel>")
set_tests_properties(quorvel_runs_the_sample PROPERTIES
  ENVIRONMENT "QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-sample-save;${qv_run_env}")
# + on the main menu's press-start screen, the load state's first file and Continue, then Play
# start the sample level: it loads, the player manager makes the hero, and it runs with its lamp
# and scripts.
qv_sample_check(quorvel_starts_the_sample_level_from_the_title sample_level sample_level_expected.txt)
# The placed player's level started directly, its remotes idle, the level's lights alone: what
# each lights as the lamp switches.
qv_sample_check(quorvel_lights_the_sample_level sample_idle sample_level_lights_expected.txt)
# The sample level started from the main menu as above, the sample lamp's clips alone.
qv_sample_check(quorvel_plays_the_sample_lamps_clips sample_level sample_level_lamp_expected.txt)
# The same start: the crate's projected shadow is given a map and fades in on the floor.
qv_sample_check(quorvel_shades_the_floor_with_the_crate sample_idle sample_level_shadow_expected.txt)
# The placed player's level started directly, its remotes idle: the practice dummy's swings, the
# hits it takes, its deaths and returns.
qv_sample_check(quorvel_punches_the_practice_dummy sample_idle sample_level_dummy_expected.txt)
# The same start: the practice dummy's bolts and their statistics events.
qv_sample_check(quorvel_fires_the_practice_dummys_bolts sample_idle sample_level_bolts_expected.txt)
# The sample level started from the main menu: the grind rail, the throwable crate and the pit.
qv_sample_check(quorvel_makes_the_sample_traversal_pieces sample_level sample_level_traversal_expected.txt)
# An act named on the command line boots the development sequence, which starts the act's level.
add_test(NAME quorvel_runs_the_development_sequence
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_act_expected.txt"
          "$<TARGET_FILE:quorvel>" Sample)
set_tests_properties(quorvel_runs_the_development_sequence PROPERTIES
  ENVIRONMENT "QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-act-save;${qv_run_env}")
# The flying level named on the command line starts as the act, from its levels-file entry.
qv_sample_check(quorvel_starts_the_flying_level sample_flying sample_flying_expected.txt)
# The same start flown to the rail's end: steering, shots, the zones and the completion.
qv_sample_check(quorvel_flies_the_flying_level sample_flying sample_flying_flight_expected.txt)
# The same flight's pictures: the shots are seen and each enemy kind looks its own.
add_test(NAME test_main_flying_shots_and_enemy_kinds_show
         COMMAND ${qv_test_exe} --qv_test_dir=main --gtest_filter=SampleFlyingPictures.*
         WORKING_DIRECTORY ${qv_test_working_dir})
set_tests_properties(test_main_flying_shots_and_enemy_kinds_show PROPERTIES
  ENVIRONMENT "QV_SAMPLE_RUN_DIR=${qv_runs_dir}/sample_flying;${qv_test_env}" FIXTURES_REQUIRED run_sample_flying)
# The flying level's time-attack entry: the arcade play state, its HUD's clock counting down
# while the creature flies on past the rail's end in the other game types.
qv_sample_check(quorvel_plays_the_flying_level_in_time_attack sample_arcade sample_arcade_expected.txt)
# The boot menu's previewer, with the sample hero chosen.
qv_sample_check(quorvel_previews_the_sample_hero sample_previewer sample_previewer_expected.txt)
# Host set-up: the exit status and message of each case.
add_test(NAME quorvel_host_setup
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/host_setup.sh" "$<TARGET_FILE:quorvel>" "${QV_DISC_DIR}"
          "${CMAKE_CURRENT_BINARY_DIR}/main/host-setup")
set_tests_properties(quorvel_host_setup PROPERTIES ENVIRONMENT "${qv_run_env}")
# Copies of the sample disc whose boot fails: the missing, cut short or corrupted boot file, the
# archive cut short or with a corrupted directory, the release sequence's state unmade; each
# run says why and ends with the boot-failure status.
add_test(NAME quorvel_boot_failures
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/boot_failures.sh" "$<TARGET_FILE:quorvel>" "$<TARGET_FILE:qv-pak>"
          "${CMAKE_BINARY_DIR}/disc-staging" "${QV_DISC_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/main/boot-failures")
set_tests_properties(quorvel_boot_failures PROPERTIES ENVIRONMENT "${qv_run_env}")
# Plugging the nunchuk in mid-run switches port 0 to the remote-and-nunchuk mapping block.
add_test(NAME quorvel_switches_mapping_blocks
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_nunchuk_expected.txt"
          "$<TARGET_FILE:quorvel>")
set_tests_properties(quorvel_switches_mapping_blocks PROPERTIES
  ENVIRONMENT "QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-nunchuk-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/attach_nunchuk.txt;${qv_run_env}")
# Button 1 held from the first frame shows the boot menu instead of the release sequence; down
# and A then start the menu's second sequence (with no act named, its sample state waits).
add_test(NAME quorvel_shows_the_boot_menu
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_boot_menu_expected.txt"
          "$<TARGET_FILE:quorvel>")
set_tests_properties(quorvel_shows_the_boot_menu PROPERTIES
  ENVIRONMENT "QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-boot-menu-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/boot_menu.txt;${qv_run_env}")
# Through the boot menu to the game authority's main menu without the strap warning: press start,
# the first file, Continue and Play start the sample level (the run lasts until the level has
# loaded).
add_test(NAME quorvel_title_starts_the_level
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_title_expected.txt"
          "$<TARGET_FILE:quorvel>")
set_tests_properties(quorvel_title_starts_the_level PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=548;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-title-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/title_start.txt;${qv_run_env}")
# Two runs with frame pictures on write the same files, byte for byte.
add_test(NAME quorvel_frame_dumps_repeat
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/frame_dumps_twice.sh" "$<TARGET_FILE:quorvel>" "${CMAKE_CURRENT_BINARY_DIR}/main/frame-dumps")
set_tests_properties(quorvel_frame_dumps_repeat PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=125;QV_FRAME_DUMP_EVERY=60;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/dump-save;${qv_run_env}")
# The run's audio written to a WAV file twice: the same bytes, as long as the run; the main
# menu's title slide plays its music through once and starts it again.
add_test(NAME quorvel_writes_its_audio
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/audio_wav.sh" "$<TARGET_FILE:quorvel>" "${CMAKE_CURRENT_BINARY_DIR}/main/audio-wav" 190
          $<TARGET_FILE:${QV_TEST_EXE}> ${QV_TEST_WORKING_DIR})
set_tests_properties(quorvel_writes_its_audio PROPERTIES
  ENVIRONMENT "QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/menu_music.txt;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/audio-save;${qv_run_env}")
# The audio file however the run ends: its frame limit, a power line, the HOME menu's reset and
# quit, SIGINT and SIGTERM, and in a window the close box, the window destroyed, SIGINT and
# SIGTERM; each file reads back whole with a WAV reader.
add_test(NAME quorvel_finishes_its_audio_however_it_ends
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/audio_wav_endings.sh" "$<TARGET_FILE:quorvel>" "${QV_DISC_DIR}"
          "$<TARGET_FILE:close_message>" "${CMAKE_CURRENT_BINARY_DIR}/main/audio-wav-endings")
set_tests_properties(quorvel_finishes_its_audio_however_it_ends PROPERTIES COST 1000 ENVIRONMENT "${qv_run_env}")
# The sample level's floor, built in code, and the camera controller 0 flies about in it.
add_test(NAME quorvel_flies_over_the_sample_floor
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_flight_expected.txt"
          "$<TARGET_FILE:quorvel>" SamplePell)
set_tests_properties(quorvel_flies_over_the_sample_floor PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=441;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-flight-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/fly_floor.txt;${qv_run_env}")
# The practice dummy on copies of the sample disc with a cyclic, a malformed and a primary-less
# body data file: its creation fails with the body system's message and the level runs on.
add_test(NAME quorvel_reports_bad_body_data
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/bad_body_data.sh" "$<TARGET_FILE:quorvel>" "$<TARGET_FILE:qv-textpak>"
          "$<TARGET_FILE:qv-pak>" "${CMAKE_BINARY_DIR}/disc-staging" "${QV_DISC_DIR}"
          "${PROJECT_SOURCE_DIR}/data/sample/input/title_leaves.txt" "${CMAKE_CURRENT_BINARY_DIR}/main/bad-body-data")
set_tests_properties(quorvel_reports_bad_body_data PROPERTIES ENVIRONMENT "${qv_run_env}")
# The hero, the practice dummy and the doors on a copy of the sample disc whose state machines
# break a rule: each failure's line names the file and the rule, and the level says it starts
# without its player before it runs on with the fly camera.
add_test(NAME quorvel_reports_bad_state_machines
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/bad_state_machine.sh" "$<TARGET_FILE:quorvel>" "$<TARGET_FILE:qv-textpak>"
          "$<TARGET_FILE:qv-pak>" "${CMAKE_BINARY_DIR}/disc-staging" "${QV_DISC_DIR}"
          "${PROJECT_SOURCE_DIR}/data/sample/textpaks/GAMEDATA/SEL/SEL_PAK"
          "${PROJECT_SOURCE_DIR}/data/sample/input/title_leaves.txt" "${CMAKE_CURRENT_BINARY_DIR}/main/bad-state-machine")
set_tests_properties(quorvel_reports_bad_state_machines PROPERTIES ENVIRONMENT "${qv_run_env}")
# The hero's state machine, the levels file, the controller mapping, the dummy's actor file and
# the boot file's translation file, each cut short or malformed on a copy of the sample disc: each
# reader's failure says the file and the parser's error in one line, and nothing is made from the
# file; started without input, a levels or presentation file that does not parse, or that is cut
# before its first element (and so named in a line of its own), ends the run after the strap
# warning with the boot-failure status.
add_test(NAME quorvel_reports_bad_xml_files
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/bad_xml_files.sh" "$<TARGET_FILE:quorvel>" "$<TARGET_FILE:qv-textpak>"
          "$<TARGET_FILE:qv-pak>" "${CMAKE_BINARY_DIR}/disc-staging" "${QV_DISC_DIR}"
          "${PROJECT_SOURCE_DIR}/data/sample/textpaks/GAMEDATA/SEL/SEL_PAK"
          "${PROJECT_SOURCE_DIR}/data/sample/input/title_leaves.txt" "${CMAKE_CURRENT_BINARY_DIR}/main/bad-xml-files")
set_tests_properties(quorvel_reports_bad_xml_files PROPERTIES ENVIRONMENT "${qv_run_env}" COST 1000)
# The enemy kinds' arena: frogs, the plant and its gate, the quack's clones and teleports, the
# shooter's volley and a bolt knocked back into it, the worm's ground prop and the shinobis's
# shadow; the Plodey carried, thrown and exploding, the frog revived by the witch doctor, the
# boss's trap, stages, bombs and their detonation; the gate's fly-through and the pen's rail
# camera; the lazy eyes' states and beam hits, the alarm they raise and the enemies' alarm mode
# with it, and the alarm eye's sleep at the shooter's death; the civilian's beckon, hint and two
# encounters, bubble by bubble; a direction held across the pen's change of view runs the hero out.
qv_sample_check(quorvel_runs_the_enemy_kinds_arena sample_arena sample_arena_expected.txt)
# The same run to its end: the gate at the arena's far end completes the level; the statistics
# screen, accepted, and the return to the development menu.
qv_sample_check(quorvel_leaves_the_arena_by_its_far_gate sample_arena sample_arena_end_expected.txt)
# The hero runs off the arena's western edge: the pit beneath the floor's edges sends it back to
# where it last stood; then off its southern edge, where the fall kills it and the back-track
# brings it back at the start checkpoint.
qv_sample_run(sample_arena_edge 2100 arena_edge.txt ARGS SampleArena)
qv_sample_check(quorvel_returns_the_hero_from_the_arenas_edge sample_arena_edge sample_arena_edge_expected.txt)
# The checkpoint line at the arena's gate: reached once the fly-through is over, it records the
# fly-through as spent, so the death after it brings the hero back there without the fly-through,
# and the hero runs on through the fly-through's zone; then, the boss alive, the civilian speaks
# of the boss loose in its pen.
qv_sample_check(quorvel_brings_the_hero_back_at_the_arenas_gate_checkpoint sample_arena_backtrack
                sample_arena_backtrack_expected.txt)
# The arena's western edge with the stick still pushed after the return: the hero stays where it
# was put back until the stick is let go.
qv_sample_run(sample_arena_edge_held 1500 arena_edge_held.txt ARGS SampleArena)
qv_sample_check(quorvel_keeps_the_returned_hero_from_a_held_direction_in_the_arena sample_arena_edge_held
                sample_arena_edge_held_expected.txt)
# The hero carries the Plodey and throws it the way it runs or faces: south on the run, and east
# after carrying it east and stopping; neither the way it faced when it took the Plodey up.
qv_sample_run(sample_arena_throw 600 arena_throw.txt ARGS SampleArena)
qv_sample_check(quorvel_throws_the_plodey_the_way_the_hero_runs sample_arena_throw sample_arena_throw_expected.txt)
qv_sample_run(sample_arena_throw_east 700 arena_throw_east.txt ARGS SampleArena)
qv_sample_check(quorvel_throws_the_plodey_the_way_the_hero_faces sample_arena_throw_east
                sample_arena_throw_east_expected.txt)
# The hero's camera turned to look down the arena, the stick held down runs the hero up it, into
# the boss's pen, whose rail camera looks the other way: the hero runs on through the pen.
qv_sample_run(sample_arena_pen_turned 900 arena_pen_turned.txt ARGS SampleArena)
qv_sample_check(quorvel_runs_through_the_pen_with_the_camera_turned sample_arena_pen_turned
                sample_arena_pen_turned_expected.txt)
# The sample player over the traversal course: the ledge save at the platform's edge, a
# jump that catches the block's ledge, the hang, and a run along the wall.
qv_sample_check(quorvel_runs_the_traversal_course sample_traversal sample_traversal_expected.txt)
# The same run, the sentry alone: its patrol, the player seen and lost, and the notice.
qv_sample_check(quorvel_sentry_watches_the_traversal_course sample_traversal sample_sentry_expected.txt)
# The sample player fights the sentry: engagement, its ticket given and revoked, its bolt and
# swipes, the player's punches, its death, the statistics and death events and its fade.
add_test(NAME quorvel_fights_the_sentry
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_sentry_fight_expected.txt"
          "$<TARGET_FILE:quorvel>" SamplePell)
set_tests_properties(quorvel_fights_the_sentry PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=1066;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-sentry-fight-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/sentry_fight.txt;${qv_run_env}")
# The sample level's checkpoints over the traversal course: both registered, the player put
# at the level start and the event of the second as the player runs along the wall past it.
qv_sample_check(quorvel_reaches_the_sample_checkpoints sample_traversal sample_checkpoints_expected.txt)
# The sliding door over the same run: closed at the start, it opens once the player reaches
# the second checkpoint and the checkpoint event runs.
qv_sample_check(quorvel_opens_the_sample_door_at_the_checkpoint sample_traversal sample_door_expected.txt)
# The sample menu screen's controls, reached through the boot menu's "Sample Screens": focus
# moves, the square button, the check button twice, the slider by the stick, and the pointer
# over the dialog button with A.
qv_sample_check(quorvel_points_at_the_sample_gui_button sample_gui sample_gui_expected.txt)
# The main menu through the boot menu's "Sample Front End": the press-start screen, the load state
# passed without loading, the fly-in and its set-up, the main screen with the big-head cheat typed,
# the chapter select and a mission slide and back, and play starting the sample level.
qv_sample_check(quorvel_walks_the_sample_main_menu sample_main_menu sample_main_menu_expected.txt)
# The same walk with the d-pad and A alone, the pointer off the screen: the first file and
# Continue, missions, the Beast chapter and back, and play starting the sample level.
qv_sample_check(quorvel_walks_the_main_menu_with_the_dpad sample_menu_dpad sample_menu_dpad_expected.txt)
# The main menu's console pages: options with a slider moved and invert X turned on, back to the
# main screen; extras with media locked, Pell's first costume chosen and the arcade steps to two
# players (the second controller asked for) and back, then one player on the cave in classic mode, whose arcade level the menu starts (the run ends as its
# play begins).
qv_sample_check(quorvel_walks_the_sample_main_menu_consoles sample_main_menu_consoles
                sample_main_menu_consoles_expected.txt)
# An arcade level played to its end on a fresh file leaves the story alone: back on the main
# screen no chapter is unlocked and Play starts the story's first level.
qv_sample_check(quorvel_plays_after_an_arcade_run sample_arcade_return sample_arcade_return_expected.txt)
# The sample player's gear: a hover with the flutter eye, then a weapon swing with its trail.
add_test(NAME quorvel_shows_the_sample_players_gear
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_gear_expected.txt"
          "$<TARGET_FILE:quorvel>" SamplePell)
set_tests_properties(quorvel_shows_the_sample_players_gear PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=666;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-gear-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/gear.txt;${qv_run_env}")
# The sample menu screen's input mapping, through the boot menu's "Sample Screens": remote 0's
# d-pad, buttons and nunchuk stick become the move and press events the state hears.
add_test(NAME quorvel_maps_menu_input_on_the_sample_gui
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_menu_moves_expected.txt"
          "$<TARGET_FILE:quorvel>")
set_tests_properties(quorvel_maps_menu_input_on_the_sample_gui PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=190;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-menu-moves-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/menu_moves.txt;${qv_run_env}")
# The sample player walks through the lamp's action bounds: the lamp hears it come and go and
# allows the action while it is off; its audio component hears the clips' sound tags.
add_test(NAME quorvel_walks_past_the_sample_lamp
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_lamp_reach_expected.txt"
          "$<TARGET_FILE:quorvel>" SamplePell)
set_tests_properties(quorvel_walks_past_the_sample_lamp PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=671;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-lamp-reach-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/lamp_reach.txt;${qv_run_env}")
# The sample player crosses the level's video, event and level-complete zones: the movie is
# asked for once and plays from its first frame to its last, the start's sound emitter sounds,
# the event zone's events start and end with the player's id, the lamp speaks its line and the
# level completes a second after the player reaches the finish. The run also writes its audio
# and a picture every ten retraces for SampleMovie and SampleEmitter (aSampleAudio_test.cpp).
qv_sample_run(sample_zones 1920 zones.txt FRAMES_EVERY 10 ARGS SamplePell)
set_property(TEST run_sample_zones APPEND PROPERTY ENVIRONMENT "QV_AUDIO_WAV=${qv_runs_dir}/sample_zones/audio.wav")
# The movie test reads the pictures written while the movie shows (retraces 265 to 499 now), the
# golden check three of them: only those of a window around it are written, since each one is
# drawn in full.
set(qv_zones_pictures)
foreach(retrace RANGE 150 560 10)
  list(APPEND qv_zones_pictures ${retrace})
endforeach()
string(JOIN "," qv_zones_pictures ${qv_zones_pictures})
set_property(TEST run_sample_zones APPEND PROPERTY ENVIRONMENT "QV_FRAME_DUMP_AT=${qv_zones_pictures}")
qv_sample_check(quorvel_crosses_the_sample_zones sample_zones sample_zones_expected.txt)
add_test(NAME test_main_movie_sample_zones
         COMMAND ${qv_test_exe} --qv_test_dir=main
                 --gtest_filter=SampleAudio.TheFileLastsTheRun:SampleAudio.EveryPrintedStart*:SampleMovie.*:SampleEmitter.*
         WORKING_DIRECTORY ${qv_test_working_dir})
set_tests_properties(test_main_movie_sample_zones PROPERTIES
  ENVIRONMENT "QV_SAMPLE_RUN_DIR=${qv_runs_dir}/sample_zones;${qv_test_env}" FIXTURES_REQUIRED run_sample_zones)
# The movie pictures are read with the movie writer's number reader.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
# The sample player steps off its respawn point and back, then past the practice dummy: the
# camera zones' fixed and follow cameras take the view in turn.
add_test(NAME quorvel_switches_the_sample_level_cameras
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_cameras_expected.txt"
          "$<TARGET_FILE:quorvel>" SamplePell)
set_tests_properties(quorvel_switches_the_sample_level_cameras PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=866;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-cameras-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/cameras.txt;${qv_run_env}")
# The sample player walks up to the practice dummy, whose bolts kill it; it comes back at the
# level start's checkpoint after its respawn delay.
add_test(NAME quorvel_player_falls_to_the_dummy_and_respawns
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_dummy_bout_expected.txt"
          "$<TARGET_FILE:quorvel>" SamplePell)
set_tests_properties(quorvel_player_falls_to_the_dummy_and_respawns PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=1320;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-dummy-bout-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/dummy_bout.txt;${qv_run_env}")
# The sample player walks behind the course's long wall: the camera-solid wall blocks the
# orbital camera's view and the camera swings round to a clear azimuth.
add_test(NAME quorvel_swings_the_orbital_camera_round_the_wall
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_camera_wall_expected.txt"
          "$<TARGET_FILE:quorvel>" SamplePell)
set_tests_properties(quorvel_swings_the_orbital_camera_round_the_wall PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=686;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-camera-wall-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/camera_wall.txt;${qv_run_env}")
# The same run: the moving platform, the swinging vine and the climbable rail are made from
# their placements, the vine builds its rope and the platform is released at the checkpoint.
qv_sample_check(quorvel_releases_the_sample_platform sample_traversal sample_platforms_expected.txt)
# The sample player reaches the second checkpoint and walks past the long wall's end: the
# orbital camera swings round and the opened far door fades while it blocks the view.
qv_sample_check(quorvel_fades_the_sample_door_before_the_camera sample_door_fade sample_door_fade_expected.txt)
# The sample level from the main menu: Play starts it, the player manager makes the sample hero
# at the start checkpoint with controller 0; it runs off the raised platform, falls to the floor
# and runs on into the climbable wall, which it climbs and tops.
qv_sample_check(quorvel_plays_the_sample_hero sample_hero sample_hero_expected.txt)
# The placed player's level's story: the second checkpoint, a death to the practice dummy's bolts,
# the back-track to the checkpoint, the level-complete zone and the statistics.
qv_sample_check(quorvel_plays_the_sample_story sample_story sample_story_expected.txt)
# The hero runs back into the practice dummy's box: the follow camera closes in and it fades.
qv_sample_check(quorvel_fades_the_sample_hero_as_the_camera_closes_in sample_hero_close sample_hero_close_expected.txt)
# The hero's camera turned round it both ways with the d-pad and put back behind it with C.
qv_sample_check(quorvel_turns_and_recentres_the_hero_camera sample_hero_camera sample_hero_camera_expected.txt)
# The hero picks up and throws the sample crate, knocks a bolt of the practice dummy's back with a
# swing and shoots the dummy in first person with a bolt and a blast; the dummy's bolts strike it.
qv_sample_check(quorvel_hero_throws_and_aims sample_hero_ride sample_hero_ride_expected.txt)
# The hero over the traversal course through its own state machine: a jump, the ledge save at
# the raised platform's edge, the block's ledge caught, hung from, shimmied along and climbed,
# a run along the runnable wall with its camera, and the climbable wall climbed and topped.
qv_sample_check(quorvel_runs_the_hero_traversal sample_hero_traversal sample_hero_traversal_expected.txt)
# The hero swings its weapon, is handed its flutter eye by the gear zone and hovers with it.
qv_sample_check(quorvel_swings_and_hovers_the_sample_hero sample_hero_gear sample_hero_gear_expected.txt)
# Jumps come down as they went up: the hero jumps running and standing on the floor, and each
# landing's height fell over at least half the frames it rose, no frame dropping further than
# the fall's speed carries it.
qv_sample_run(sample_hero_jump 620 hero_jump.txt ARGS Sample)
add_test(NAME quorvel_brings_the_hero_down_from_its_jumps
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/hero_falls.sh" "${qv_runs_dir}/sample_hero_jump" 3)
set_tests_properties(quorvel_brings_the_hero_down_from_its_jumps PROPERTIES FIXTURES_REQUIRED run_sample_hero_jump)
# Every fall comes down as a fall: off the start platform, the flutter glide's landing, the vine
# let go (hanging, and at the top of a pumped swing), the traversal course's jump zone, wall
# run's end and ledge climb-up, a walk off the 1-unit crate east of the start after a jump onto it
# (a drop higher than a step), and the court's platform going from under the hero.
qv_sample_run(sample_hero_low_edge 700 hero_low_edge.txt ARGS Sample)
foreach(falls sample_hero_close:1 sample_hero_gear:2 sample_hero_vine:3 sample_hero_vine_pump:3 sample_hero_traversal:6
              sample_hero_low_edge:3 sample_hero_court:3)
  string(REPLACE ":" ";" falls "${falls}")
  list(GET falls 0 run)
  list(GET falls 1 landings)
  add_test(NAME quorvel_brings_the_hero_down_as_a_fall_${run}
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/hero_falls.sh" "${qv_runs_dir}/${run}" ${landings})
  set_tests_properties(quorvel_brings_the_hero_down_as_a_fall_${run} PROPERTIES FIXTURES_REQUIRED run_${run})
endforeach()
# Any push of the stick past its dead zone moves the hero at the speed its drive asks: pushes of
# 0.2, 0.3, 0.5, 0.7 and 1.0 (after the run off the platform) each cover most of that speed in
# their first second.
qv_sample_run(sample_hero_stick 1150 hero_stick.txt ARGS Sample)
add_test(NAME quorvel_moves_the_hero_as_far_as_the_stick_asks
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/stick_pushes.sh" "${qv_runs_dir}/sample_hero_stick" 6)
set_tests_properties(quorvel_moves_the_hero_as_far_as_the_stick_asks PROPERTIES FIXTURES_REQUIRED run_sample_hero_stick)
# The sample level's story from the main menu: the second checkpoint, a death to the sentry's and
# the practice dummy's bolts, the back-track to the checkpoint, the level-complete zone, the
# statistics and the save question.
qv_sample_check(quorvel_plays_the_hero_story sample_hero_story sample_hero_story_expected.txt)
# Throughout the hero's story its cameras keep it a clear part of the picture: each second of play
# it is drawn at least 60 of the frame's 480 lines tall.
add_test(NAME quorvel_keeps_the_story_hero_in_view
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/hero_drawn_height.sh" "${qv_runs_dir}/sample_hero_story" 60)
set_tests_properties(quorvel_keeps_the_story_hero_in_view PROPERTIES FIXTURES_REQUIRED run_sample_hero_story)
# Through every change of camera the hero keeps about its usual size (some 69 lines): the wall
# run and the blends either side of it, the grind rail's and the vine's blends, and the pole
# climbed faster than the camera's height eases. The traversal's jump zone
# pulls its camera out to some 78 units, where the hero is drawn about 52 lines tall. The blend
# to the follow camera by the box in front of the practice dummy goes round the hero from the
# orbital camera's side to the far side, the hero drawn at about its size on the way.
foreach(case IN ITEMS traversal:50 grind:60 vine:60 pole:60 pit:50)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 run)
  list(GET case 1 lines)
  add_test(NAME quorvel_keeps_the_${run}_hero_in_view
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/hero_drawn_height.sh" "${qv_runs_dir}/sample_hero_${run}" ${lines})
  set_tests_properties(quorvel_keeps_the_${run}_hero_in_view PROPERTIES FIXTURES_REQUIRED run_sample_hero_${run})
endforeach()
# Every frame of a change of camera: the blend goes round the hero with the hero drawn at about its
# size, and its last frame is the new camera's view, so no step onto that camera is larger than
# the blend's own from frame to frame (a cut). The pit run's blend to the follow camera's box (with
# the hero stepping into the pit as the view goes round), and the arena's pen, into its rail camera
# and back out to the hero's.
add_test(NAME quorvel_blends_round_the_pit_hero_without_a_cut
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/camera_blends.sh" "${qv_runs_dir}/sample_hero_pit" aFollowCamera 50)
set_tests_properties(quorvel_blends_round_the_pit_hero_without_a_cut PROPERTIES FIXTURES_REQUIRED run_sample_hero_pit)
add_test(NAME quorvel_blends_round_the_hero_into_and_out_of_the_pen
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/camera_blends.sh" "${qv_runs_dir}/sample_arena_pen_turned"
                 "aRailCamera|aQVOrbitalCamera" 40)
set_tests_properties(quorvel_blends_round_the_hero_into_and_out_of_the_pen PROPERTIES FIXTURES_REQUIRED
                     run_sample_arena_pen_turned)
# The hero fights the sentry: its engagement, tickets given and revoked, swipes on the hero and
# the hero's weapon blows on the sentry with their health, its death, statistics and fade.
qv_sample_check(quorvel_hero_fights_the_sentry sample_hero_sentry sample_hero_sentry_expected.txt)
# The hero runs to the sample pit's edge and steps in: the pit's damage, the way back to its
# pit-return point, the state machine's and the level's events and the orbital camera reset
# behind it; then into the pit again, which kills it: the pit death, Dead and the back-track's respawn. Its frames show
# the raised platform's edge and the pit's mark from the hero's camera.
qv_sample_run(sample_hero_pit 685 hero_pit.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_check(quorvel_returns_the_hero_from_the_pit sample_hero_pit sample_hero_pit_expected.txt)
qv_sample_frames(sample_hero_pit)
# The hero stops half behind the pillar's end: the pillar stays faded while it stands there.
qv_sample_run(sample_hero_pillar 560 hero_pillar.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_check(quorvel_keeps_the_pillar_faded_over_the_standing_hero sample_hero_pillar sample_hero_pillar_expected.txt)
qv_sample_frames(sample_hero_pillar)
# The hero runs south past the block south of the start and west to the banded pole, jumps,
# catches it and climbs it.
qv_sample_run(sample_hero_pole 700 hero_pole.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_check(quorvel_hero_climbs_the_pole sample_hero_pole sample_hero_pole_expected.txt)
qv_sample_frames(sample_hero_pole)
# The hero stops behind the block south of the start: the block and the start platform between
# it and the camera fade, so the hero is seen.
qv_sample_run(sample_hero_block 480 hero_block.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_frames(sample_hero_block)
# The hero stands by the barrel west of the start and the camera turns until it looks west from
# beyond the alcove's tall east wall: the wall fades between them and the camera keeps its sight
# of the hero.
qv_sample_run(sample_hero_alcove_wall 780 hero_alcove_wall.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_check(quorvel_keeps_the_hero_seen_through_the_alcove_wall sample_hero_alcove_wall
                sample_hero_alcove_wall_expected.txt)
qv_sample_frames(sample_hero_alcove_wall)
# The hero climbs the climbable wall's far side: the climbing camera stands out beyond the
# alcove's wall, which fades, and shows the whole hero on the wall.
qv_sample_run(sample_hero_climb_far 700 hero_climb_far.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_check(quorvel_shows_the_hero_climbing_the_walls_far_side sample_hero_climb_far
                sample_hero_climb_far_expected.txt)
qv_sample_frames(sample_hero_climb_far)
# The hero stands at the raised platform's edge with the stick pushed over it, once landed and
# again after a jump from there; a jump takes it over.
qv_sample_run(sample_hero_ledge_stop 900 hero_ledge_stop.txt ARGS Sample)
qv_sample_check(quorvel_stands_the_hero_at_a_ledge sample_hero_ledge_stop sample_hero_ledge_stop_expected.txt)
# A climb-up from the block's ledge with no direction held ends on the block's top.
qv_sample_run(sample_hero_hang_climb 600 hero_hang_climb.txt ARGS Sample)
qv_sample_check(quorvel_climbs_the_hero_up_onto_the_ledge sample_hero_hang_climb sample_hero_hang_climb_expected.txt)
# The hero runs south-west off the sample level's western edge: the pit beneath the floor's edges
# sends it back to where it last stood.
qv_sample_run(sample_hero_edge 900 hero_edge.txt ARGS Sample)
qv_sample_check(quorvel_returns_the_hero_from_the_floors_edge sample_hero_edge sample_hero_edge_expected.txt)
# The same edge with the stick still pushed after the return: the hero stays where it was put
# back until the stick is let go.
qv_sample_run(sample_hero_edge_held 1400 hero_edge_held.txt ARGS Sample)
qv_sample_check(quorvel_keeps_the_returned_hero_from_a_held_direction sample_hero_edge_held
                sample_hero_edge_held_expected.txt)
# The throwable crate thrown over the floor's northern edge comes back where it was placed.
qv_sample_run(sample_hero_crate_edge 1150 hero_crate_edge.txt ARGS Sample)
qv_sample_check(quorvel_brings_back_the_crate_thrown_off_the_edge sample_hero_crate_edge
                sample_hero_crate_edge_expected.txt)
# A hero that comes to rest on the long wall's top (a wall, not a floor) has landed there.
qv_sample_run(sample_hero_wall_top 830 hero_wall_top.txt ARGS Sample)
qv_sample_check(quorvel_lands_the_hero_on_the_wall_top sample_hero_wall_top sample_hero_wall_top_expected.txt)
# The moving platform's slab comes back into the hero standing on the floor in its path: it pushes
# the hero along the floor and never carries it inside itself; ridden, the hero is on its top.
qv_sample_run(sample_hero_platform 1800 hero_platform.txt ARGS Sample)
add_test(NAME quorvel_never_carries_the_hero_inside_the_moving_platform
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/platform_tops.sh" "${qv_runs_dir}/sample_hero_platform" Platform1
                 0.60 2)
set_tests_properties(quorvel_never_carries_the_hero_inside_the_moving_platform PROPERTIES
                     FIXTURES_REQUIRED run_sample_hero_platform)
# The vine run's hero lets go and stands on the floor in the slab's path: the slab coming back
# pushes it along the floor, and the hero is only ever reported on the slab on its top.
add_test(NAME quorvel_never_carries_the_vine_hero_inside_the_moving_platform
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/platform_tops.sh" "${qv_runs_dir}/sample_hero_vine" Platform1
                 0.60 2)
set_tests_properties(quorvel_never_carries_the_vine_hero_inside_the_moving_platform PROPERTIES
                     FIXTURES_REQUIRED run_sample_hero_vine)
# A hero that lets go of the vine as the slab passes under it lands on the slab's top.
qv_sample_run(sample_hero_vine_slab 1800 hero_vine_slab.txt ARGS Sample)
add_test(NAME quorvel_lands_the_vine_hero_on_the_moving_platforms_top
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/platform_tops.sh" "${qv_runs_dir}/sample_hero_vine_slab" Platform1
                 0.60 4)
set_tests_properties(quorvel_lands_the_vine_hero_on_the_moving_platforms_top PROPERTIES
                     FIXTURES_REQUIRED run_sample_hero_vine_slab)
# The brass key thrown over the same edge comes back to its ledge.
qv_sample_run(sample_hero_key_edge 1560 hero_key_edge.txt ARGS Sample)
qv_sample_check(quorvel_brings_back_the_key_thrown_off_the_edge sample_hero_key_edge
                sample_hero_key_edge_expected.txt)
# The placed sample player jumps off the floor's northern edge: the same pit sends it back.
qv_sample_run(sample_pell_edge 1450 pell_edge.txt ARGS SamplePell)
qv_sample_check(quorvel_returns_the_sample_player_from_the_floors_edge sample_pell_edge sample_pell_edge_expected.txt)
# The hero dies while it carries the crate: it drops the crate, and the back-track brings it
# back at its checkpoint.
add_test(NAME quorvel_hero_dies_carrying_and_comes_back
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/expect_lines.sh" "${CMAKE_CURRENT_LIST_DIR}/sample_hero_carry_death_expected.txt"
          "$<TARGET_FILE:quorvel>" Sample)
set_tests_properties(quorvel_hero_dies_carrying_and_comes_back PROPERTIES
  ENVIRONMENT "QV_FRAME_LIMIT=1040;QV_DISC_ROOT=${QV_DISC_DIR};QV_SAVE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/main/run-hero-carry-death-save;QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/hero_carry_death.txt;${qv_run_env}")
# The hero runs up to the lamp and switches it on with the action button: the lamp comes
# within reach, its hint is shown and cleared, and it switches on.
qv_sample_check(quorvel_hero_switches_the_lamp_on sample_hero_lamp sample_hero_lamp_expected.txt)
# The hero grinds the rail: it runs into the rail's box ("START_GRINDING"), attaches, rides it
# under the grind-rail camera and jumps off with the grind's momentum, landing beyond its end.
qv_sample_check(quorvel_hero_grinds_the_rail sample_hero_grind sample_hero_grind_expected.txt)

# The hero rides the released moving platform and swings on the vine beyond it.
qv_sample_check(quorvel_hero_rides_the_platform_to_the_vine sample_hero_vine sample_hero_vine_expected.txt)
# On the same vine the stick held back pumps the swing: each swing tops out below the point the
# vine hangs from, and the hero lets go at the top of one and falls to the floor.
qv_sample_run(sample_hero_vine_pump 1760 hero_vine_pump.txt ARGS Sample)
qv_sample_check(quorvel_pumps_the_vine_no_higher_than_its_hang_point sample_hero_vine_pump
                sample_hero_vine_pump_expected.txt)

# The hero among the sample props: the barrel's two hits, its break into the blast effect and
# the box on it falling; the gate machine without a key, the chest's key and the machine again.
qv_sample_check(quorvel_hero_hits_and_actions_the_sample_props sample_hero_props sample_hero_props_expected.txt)

# The hero through the court west of the raised platform: the gate zone's one-shot event, the
# inner square's while-entered event and the AND proxy's event over both, on and off again,
# lowering the drawbridge and unfurling the banner.
qv_sample_check(quorvel_hero_walks_through_the_court sample_hero_court sample_hero_court_expected.txt)

# The hero past the risen spike strip after the second checkpoint and over the flame vent twice:
# no hit while it is safe, its entry hit and periodic hit while it burns.
qv_sample_check(quorvel_hero_crosses_the_flame_vent sample_hero_vent sample_hero_vent_expected.txt)
# The runs' audio, read by pitch at the frames the sound trace printed (SampleAudio): the main
# menu's title slide alone is quorvel_writes_its_audio's run; the title giving way to the sample
# level (A on it, its run ended soon after play begins), the sample level started from the main
# menu (whose music plays until the level takes over), the hero switching the lamp on, the flight
# and the arena write theirs beside their output.
qv_sample_run(sample_title_leaves 250 title_leaves.txt)
foreach(run sample_title_leaves sample_level sample_hero_lamp sample_flying sample_arena)
  set_property(TEST run_${run} APPEND PROPERTY ENVIRONMENT "QV_AUDIO_WAV=${qv_runs_dir}/${run}/audio.wav")
endforeach()
set(qv_audio_common "SampleAudio.TheFileLastsTheRun:SampleAudio.EveryPrintedStart*:SampleAudio.Ownerless*")
foreach(entry "sample_title_leaves|:SampleAudio.TheTitleMusicIsGone*"
              "sample_level|:SampleAudio.Positioned*:SampleAudio.TheTitleMusic*:SampleAudio.TheMenuFlight*"
              "sample_hero_lamp|:SampleAudio.Positioned*"
              "sample_flying|:SampleAudio.TheFlight*"
              "sample_arena|:SampleAudio.TheArena*")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 run)
  list(LENGTH entry parts)
  set(more "")
  if(parts GREATER 1)
    list(GET entry 1 more)
  endif()
  add_test(NAME test_main_audio_${run} COMMAND ${qv_test_exe} --qv_test_dir=main --gtest_filter=${qv_audio_common}${more}
           WORKING_DIRECTORY ${qv_test_working_dir})
  set_tests_properties(test_main_audio_${run} PROPERTIES
    ENVIRONMENT "QV_SAMPLE_RUN_DIR=${qv_runs_dir}/${run};${qv_test_env}" FIXTURES_REQUIRED run_${run})
endforeach()
# The court's dummy hops at the trench's event with the lantern riding it (their places each second).
qv_sample_check(quorvel_court_lantern_rides_and_blooms sample_court_lantern sample_court_lantern_expected.txt)

# The hero takes the pickups near the sentry: the sentry's Puffwick drop after the fight, a
# Puffwick and the fruit with their statistics and collection events and the pickup effect's
# emittance, the health pickup flying to it and coming back, fuel, the bouncy pickup at rest, and
# the health fountain's messages with the health it gives.
qv_sample_run(sample_hero_pickups 960 hero_pickups.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_frames(sample_hero_pickups)
qv_sample_check(quorvel_hero_takes_the_pickups sample_hero_pickups sample_hero_pickups_expected.txt)
# The in-game menu over the hero level: opened and resumed, then opened again and left through
# its quit prompt.
qv_sample_run(sample_ingame_menu 630 ingame_menu.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_frames(sample_ingame_menu)
qv_sample_check(quorvel_opens_and_quits_the_ingame_menu sample_ingame_menu sample_ingame_menu_expected.txt)
# The in-game menu's sound and controls pages over the hero level, each opened from the main page
# and left untouched.
qv_sample_run(sample_ingame_pages 470 ingame_pages.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_frames(sample_ingame_pages)
qv_sample_check(quorvel_opens_the_ingame_menus_pages sample_ingame_pages sample_ingame_pages_expected.txt)
# The in-game menu over the flight: its controls button locked, and the counter with the flight's
# own counts.
qv_sample_run(sample_flying_menu 360 flying_menu.txt FRAMES_EVERY 10 ARGS SampleFlying)
qv_sample_frames(sample_flying_menu)
qv_sample_check(quorvel_locks_the_flights_menu_controls sample_flying_menu sample_flying_menu_expected.txt)
# The hero level's music over runs that already play it: idle, action while the sentry engages
# and idle again after the linger; the ambient tracks of checkpoints 1 and 2 around the respawn.
qv_sample_check(quorvel_hero_fight_turns_the_music sample_hero_sentry sample_hero_sentry_music_expected.txt)
qv_sample_check(quorvel_respawn_changes_the_ambient_track sample_hero_story sample_hero_story_music_expected.txt)

# The release front end with saving: the strap warning skipped, press start, the empty first
# file, Play, the hero's story to the level's end through the Puffwick and the fruit, the
# statistics with their collectible counts accepted and the save question answered Yes: slot 1 is
# written. The same save folder then loads slot 1 (its button shows the completion) and reaches
# the main menu's main screen, whose costume carousel has the mime costume the fruit unlocked and
# chooses it; the Beast chapter's first mission starts the sample level again, which refuses the
# Puffwick and the fruit collected before (their statistics still counted) and whose hero wears
# the costume; it is left through the in-game menu's quit prompt and the save question, not
# saving, back to the main menu.
qv_sample_run(sample_front_end 2900 front_end.txt FRAMES_EVERY 10)
qv_sample_check(quorvel_saves_after_the_sample_level sample_front_end sample_front_end_expected.txt)
qv_sample_frames(sample_front_end)
# The front end's screens print each value once, not once a frame while it stays.
add_test(NAME test_main_screen_trace_sample_front_end
         COMMAND ${qv_test_exe} --qv_test_dir=main --gtest_filter=SampleScreenTrace.ARun*
         WORKING_DIRECTORY ${qv_test_working_dir})
set_tests_properties(test_main_screen_trace_sample_front_end PROPERTIES
  ENVIRONMENT "QV_SAMPLE_RUN_DIR=${qv_runs_dir}/sample_front_end;${qv_test_env}" FIXTURES_REQUIRED run_sample_front_end)
# The release front end's level left at once through the in-game menu and the save question:
# back on the main screen, Options, Extras and Missions each open their own page (the last two
# pointed at in the frame of the press), none the level.
qv_sample_run(sample_menu_return 2130 menu_return.txt FRAMES_EVERY 10)
qv_sample_check(quorvel_opens_the_main_screens_pages_after_a_level sample_menu_return sample_menu_return_expected.txt)
qv_sample_frames(sample_menu_return)
# The title of the boot menu's "Sample Title" with its picture.
qv_sample_run(sample_title 60 title_music.txt FRAMES_EVERY 10)
qv_sample_frames(sample_title)
qv_sample_run(sample_load_slot 2190 load_slot.txt FRAMES_EVERY 10)
set_property(TEST run_sample_load_slot APPEND PROPERTY ENVIRONMENT "QV_RUN_SAVE_FROM=${qv_runs_dir}/sample_front_end")
set_property(TEST run_sample_load_slot APPEND PROPERTY FIXTURES_REQUIRED run_sample_front_end)
qv_sample_check(quorvel_loads_the_saved_slot sample_load_slot sample_load_slot_expected.txt)
qv_sample_frames(sample_load_slot)
# The file select on the front end run's saves: minus turns it to deleting, the first file asks
# whether to delete it, No keeps it, and minus and the first file load it after all.
qv_sample_run(sample_load_delete 640 load_delete.txt FRAMES_EVERY 10)
set_property(TEST run_sample_load_delete APPEND PROPERTY ENVIRONMENT "QV_RUN_SAVE_FROM=${qv_runs_dir}/sample_front_end")
set_property(TEST run_sample_load_delete APPEND PROPERTY FIXTURES_REQUIRED run_sample_front_end)
qv_sample_check(quorvel_keeps_the_file_its_delete_question_refuses sample_load_delete sample_load_delete_expected.txt)
qv_sample_frames(sample_load_delete)
# The hero level with its remote unplugged and plugged back, its nunchuk pulled out and plugged
# in, and its battery low: each warning over the level, then the in-game menu after the first two.
qv_sample_run(sample_controller_warnings 1300 controller_warnings.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_check(quorvel_warns_about_the_remote sample_controller_warnings sample_controller_warnings_expected.txt)
qv_sample_frames(sample_controller_warnings)
# HOME in play and on the in-game menu: the home menu opens over the dimmed frame of the game,
# which stands still (no line between the menu's opening and closing), and the game goes on
# after it closes.
qv_sample_run(sample_home_menu 500 home_menu.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_check(quorvel_opens_the_home_menu_over_the_game sample_home_menu sample_home_menu_expected.txt)
qv_sample_frames(sample_home_menu)
add_test(NAME quorvel_home_menu_holds_the_game
  COMMAND bash -c "awk '/^home menu: open/ {open = 1; next} /^home menu: closed/ {open = 0; ++n; next} open {print \"while the home menu was open: \" $0; bad = 1} END {exit !(n == 2 && !bad)}' \"$1\"" _
          "${qv_runs_dir}/sample_home_menu/run.log")
set_tests_properties(quorvel_home_menu_holds_the_game PROPERTIES FIXTURES_REQUIRED run_sample_home_menu)
# The front end run again on a save folder whose slot 1 holds the first run's record, killed with
# SIGKILL before, during and after its save's write: slot 1 holds one whole record or the other.
add_test(NAME quorvel_keeps_a_whole_save_when_killed
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/save_kill.sh" "$<TARGET_FILE:quorvel>" "${qv_runs_dir}/sample_front_end"
          "${CMAKE_CURRENT_BINARY_DIR}/main/save-kill")
set_tests_properties(quorvel_keeps_a_whole_save_when_killed PROPERTIES FIXTURES_REQUIRED run_sample_front_end COST 1000
  ENVIRONMENT "QV_FRAME_LIMIT=2900;QV_DISC_ROOT=${QV_DISC_DIR};QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/front_end.txt;${qv_run_env}")

# The front end run again with the power button pressed a few frames after the save question's
# Yes, while the screen says "Checking" and while it says "Saving": the save is finished first,
# one line says so, and slot 1 holds the record the load run loads.
add_test(NAME quorvel_finishes_a_save_asked_for_before_powering_off
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/save_power.sh" "$<TARGET_FILE:quorvel>" "${qv_runs_dir}/sample_front_end"
          "${CMAKE_CURRENT_BINARY_DIR}/main/save-power")
set_tests_properties(quorvel_finishes_a_save_asked_for_before_powering_off PROPERTIES
  FIXTURES_REQUIRED run_sample_front_end COST 1000
  ENVIRONMENT "QV_FRAME_LIMIT=2900;QV_DISC_ROOT=${QV_DISC_DIR};QV_INPUT_SCRIPT=${PROJECT_SOURCE_DIR}/data/sample/input/front_end.txt;${qv_run_env}")

# quit_save.txt (the sample level left at once, Yes to the save question) as it is, and with HOME
# pressed over the save: the home menu does not open over a save asked for (one line says so),
# so neither a power press after it (quit_save_home.txt) nor the menu's reset or quit chosen then
# (quit_save_home_reset.txt, quit_save_home_quit.txt) drops the save. The power press waits for
# the save and the console powers off; the reset and quit are chosen once the save is written,
# and end the program at once. Each run's slot 1 holds what the run without HOME wrote, byte for
# byte. That run's record is also the one the window closed over the save (run_window_close) and
# tools/run (tools_run_keeps_saves_out_of_the_build) must leave.
qv_sample_run(sample_quit_save 1700 quit_save.txt)
qv_sample_run(sample_quit_save_home 1800 quit_save_home.txt)
qv_sample_check(quorvel_finishes_a_save_under_the_home_menu_before_powering_off sample_quit_save_home
                sample_quit_save_home_expected.txt)
foreach(choice reset quit)
  qv_sample_run(sample_quit_save_home_${choice} 1900 quit_save_home_${choice}.txt)
  qv_sample_check(quorvel_keeps_the_save_asked_for_from_the_home_menus_${choice} sample_quit_save_home_${choice}
                  sample_quit_save_home_${choice}_expected.txt)
endforeach()
add_test(NAME quorvel_saves_under_the_home_menu_as_without_it
  COMMAND bash -c "for run; do [ -f \"$run/save/0\" ] || { echo \"no slot 1 in $run\"; exit 1; }
                   cmp \"$1/save/0\" \"$run/save/0\" || exit 1; done" _
          "${qv_runs_dir}/sample_quit_save" "${qv_runs_dir}/sample_quit_save_home"
          "${qv_runs_dir}/sample_quit_save_home_reset" "${qv_runs_dir}/sample_quit_save_home_quit")
set_tests_properties(quorvel_saves_under_the_home_menu_as_without_it PROPERTIES
  FIXTURES_REQUIRED "run_sample_quit_save;run_sample_quit_save_home;run_sample_quit_save_home_reset;run_sample_quit_save_home_quit")

# The same HOME over a save asked for from the boot menu's "Sample Front End", which shows no
# strap warning: the home menu does not open, its prohibited sign shows all the same (one line, and
# the golden frame), and the save goes on.
qv_sample_run(sample_boot_save_home 1000 boot_save_home.txt FRAMES_EVERY 10)
qv_sample_check(quorvel_shows_the_prohibited_sign_from_the_boot_menu sample_boot_save_home
                sample_boot_save_home_expected.txt)
qv_sample_frames(sample_boot_save_home)

# quit_save_over.txt, on front_end.txt's saves: a file that holds a save loaded, the mission left,
# Yes to the save question and power pressed at once. The question whether to overwrite the file
# comes before "Saving" and does not hold up the power-off: the save is finished first, and slot 1
# holds the new record (invert X ticked), not the file's older one.
qv_sample_run(sample_quit_save_over 2400 quit_save_over.txt)
set_property(TEST run_sample_quit_save_over APPEND PROPERTY ENVIRONMENT "QV_RUN_SAVE_FROM=${qv_runs_dir}/sample_front_end")
set_property(TEST run_sample_quit_save_over APPEND PROPERTY FIXTURES_REQUIRED run_sample_front_end)
qv_sample_check(quorvel_keeps_the_save_asked_for_over_the_file_played sample_quit_save_over
                sample_quit_save_over_expected.txt)
add_test(NAME quorvel_powers_off_with_the_new_record_over_the_old
  COMMAND bash -c "[ -f \"$2/save/0\" ] || { echo \"no slot 1 in $2\"; exit 1; }
                   ! cmp -s \"$1/save/0\" \"$2/save/0\" || { echo 'slot 1 kept its older record'; exit 1; }" _
          "${qv_runs_dir}/sample_front_end" "${qv_runs_dir}/sample_quit_save_over")
set_tests_properties(quorvel_powers_off_with_the_new_record_over_the_old PROPERTIES
  FIXTURES_REQUIRED "run_sample_front_end;run_sample_quit_save_over")

# The hero at the switches past the second checkpoint: the pressure plate, the wall target
# struck twice and the lever each open the gate while they are on; a death in the pit there
# brings the lever back off at the checkpoint, and pulled again it lets the hero through.
qv_sample_run(sample_hero_switches 2050 hero_switches.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_frames(sample_hero_switches)
qv_sample_check(quorvel_hero_opens_the_gate_with_the_switches sample_hero_switches sample_hero_switches_expected.txt)

# The profiling run over the profile pads runs the game for some hundreds of frames: an entry of
# its own, so that it runs beside the others.
set(QV_TEST_ARGS "${QV_TEST_ARGS}:SampleProfileRun.*")
add_test(NAME test_main_sample_profile
         COMMAND ${QV_TEST_EXE} --qv_test_dir=main --gtest_filter=SampleProfileRun.*
         WORKING_DIRECTORY ${QV_TEST_WORKING_DIR})
set_tests_properties(test_main_sample_profile PROPERTIES ENVIRONMENT "${QV_TEST_ENV}" COST 1000)
qv_sample_run(sample_profile 400 profile.txt)
qv_sample_check(quorvel_profiles_the_sample_pads sample_profile sample_profile_expected.txt)

# The hero past the hazards north-west of the start: the beam emitter sweeping over its dummy, the
# walker stepping round the crate and the pillar on its path, the sentry's idle line heard from
# afar, and the cannon's bolts, held while the hero stands in the trap's zone.
qv_sample_run(sample_hero_hazards 900 hero_hazards.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_frames(sample_hero_hazards)
qv_sample_check(quorvel_hero_passes_the_walker_beam_and_trap sample_hero_hazards sample_hero_hazards_expected.txt)
# The hero stands beyond the bolt target as the practice dummy sees it, its camera turned to the
# dummy: the dummy's bolt, fired at the hero, strikes the target in between.
qv_sample_run(sample_hero_bolt_target 560 hero_bolt_target.txt ARGS Sample)
qv_sample_check(quorvel_dummy_bolt_strikes_the_bolt_target sample_hero_bolt_target
                sample_hero_bolt_target_expected.txt)
# The hero waits within sight and earshot of the sentry until its idle line ends and its voice
# bone comes to rest.
qv_sample_run(sample_hero_sentry_voice 820 hero_sentry_voice.txt ARGS Sample)
qv_sample_check(quorvel_sentry_voice_bone_comes_to_rest sample_hero_sentry_voice
                sample_hero_sentry_voice_expected.txt)
# The hero carries the heavy urn onto the pressure plate, which turns on under it, and the
# brass key from its ledge to the alcove's lock, which opens by itself and takes the key.
qv_sample_run(sample_hero_carry 1105 hero_carry.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_frames(sample_hero_carry)
qv_sample_check(quorvel_hero_carries_the_urn_and_the_key sample_hero_carry sample_hero_carry_expected.txt)
# It turns with the urn in its hands to carry it round to the plate's side.
qv_sample_check(quorvel_hero_turns_carrying_the_urn sample_hero_carry sample_hero_carry_turning_expected.txt)
# The hero crosses the belt before the second gate under its metal grating, pulls the lever
# (which starts the sample timer and reverses the belt) and goes through the doorway behind the
# alcove's lock: the ambience of the alcove, the pot spawner actioned twice (the second pot's
# spawn breaks the first in a blast), a pot thrown, the fountain's refill and the boss pen.
qv_sample_run(sample_hero_alcove 1585 hero_alcove.txt FRAMES_EVERY 10 ARGS Sample)
qv_sample_frames(sample_hero_alcove)
qv_sample_check(quorvel_hero_visits_the_alcove sample_hero_alcove sample_hero_alcove_expected.txt)

# A save of an older build whose last level played is an arcade level (F1T_SP), written by the
# test into the save folder: loaded, it goes on as a file that has played none, and Play starts
# the story's first level.
add_test(NAME old_arcade_save_written
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/old_arcade_save.sh" "${qv_runs_dir}/old_arcade_save")
set_tests_properties(old_arcade_save_written PROPERTIES FIXTURES_SETUP old_arcade_save)
qv_sample_run(sample_load_old_arcade_save 1300 load_old_arcade_save.txt)
set_property(TEST run_sample_load_old_arcade_save APPEND PROPERTY ENVIRONMENT "QV_RUN_SAVE_FROM=${qv_runs_dir}/old_arcade_save")
set_property(TEST run_sample_load_old_arcade_save APPEND PROPERTY FIXTURES_REQUIRED old_arcade_save)
qv_sample_check(quorvel_plays_on_from_a_save_of_an_arcade_level sample_load_old_arcade_save
                sample_load_old_arcade_save_expected.txt)
# A classic run on a fresh file, its statistics accepted: back on the main menu the cloud world
# stays locked (no level of it on the disc) and the finished run has unlocked the other modes,
# of which time attack starts F1T_SP.
qv_sample_run(sample_arcade_unlock 3450 arcade_unlock.txt FRAMES_EVERY 10)
qv_sample_check(quorvel_unlocks_the_arcade_modes_with_a_classic_run sample_arcade_unlock
                sample_arcade_unlock_expected.txt)
qv_sample_frames(sample_arcade_unlock)
# The two-player classic run named on the command line with remote 0 alone: both creatures are
# made and the HUD shows both players' panels.
qv_sample_run(sample_arcade_coop 400 "" ARGS F1C_MP)
qv_sample_check(quorvel_shows_both_players_of_the_coop_run sample_arcade_coop sample_arcade_coop_expected.txt)

# The pointer and the arrows together on the main menu: focus follows the pointer where it moves
# (also within the control the arrows took it from) and stays where the arrows put it while the
# pointer rests; A presses the focused control, so nothing where the pointer moved onto no
# control ("< Back" is a hint, not a control); with the pointer off the picture the first arrow
# gives the focus back to the control that had it last, on the file select and the main screen.
qv_sample_run(sample_menu_pointer_arrows 760 menu_pointer_arrows.txt)
qv_sample_check(quorvel_gives_the_focus_to_the_control_the_pointer_moves_onto sample_menu_pointer_arrows
                sample_menu_pointer_arrows_expected.txt)
qv_sample_run(sample_menu_pointer_off 720 menu_pointer_off.txt)
qv_sample_check(quorvel_presses_nothing_where_the_pointer_is_on_no_control sample_menu_pointer_off
                sample_menu_pointer_off_expected.txt)
qv_sample_run(sample_menu_pointer_controls 900 menu_pointer_controls.txt)
qv_sample_check(quorvel_keeps_the_controls_ticks_on_a_click_on_back sample_menu_pointer_controls
                sample_menu_pointer_controls_expected.txt)

# The hero holds on to the pole, partway up and at the top, long enough for a fall that gathered
# speed all that while to have carried it through the floor into the pit beneath: nothing on the
# pole is taken for an edge, and button 1 still lets go.
qv_sample_run(sample_hero_pole_top 2640 hero_pole_top.txt ARGS Sample)
qv_sample_check(quorvel_hero_holds_on_at_the_top_of_the_pole sample_hero_pole_top sample_hero_pole_top_expected.txt)

# The story past its first level, on the front end run's saves: loaded, Play starts the flight,
# whose quit asks the save question; flown to its end, it offers the save again, and slot 1 is
# written as the arena, the story's last level, starts. The file then loads with two of the three
# story levels finished, Play starts the arena, and its quit asks the save question as well.
qv_sample_run(sample_story_save_flight 3900 story_flight.txt)
set_property(TEST run_sample_story_save_flight APPEND PROPERTY ENVIRONMENT "QV_RUN_SAVE_FROM=${qv_runs_dir}/sample_front_end")
set_property(TEST run_sample_story_save_flight APPEND PROPERTY FIXTURES_REQUIRED run_sample_front_end)
qv_sample_check(quorvel_saves_the_story_after_the_flight sample_story_save_flight sample_story_save_flight_expected.txt)
qv_sample_run(sample_story_save_load 2000 story_load.txt)
set_property(TEST run_sample_story_save_load APPEND PROPERTY ENVIRONMENT "QV_RUN_SAVE_FROM=${qv_runs_dir}/sample_story_save_flight")
set_property(TEST run_sample_story_save_load APPEND PROPERTY FIXTURES_REQUIRED run_sample_story_save_flight)
qv_sample_check(quorvel_plays_on_after_the_saved_flight sample_story_save_load sample_story_save_load_expected.txt)

# The flight on the front end run's saves, its two fire buttons pressed again and again through
# the rail's end: the statistics stay until A accepts them, and the save question that follows
# waits, answered by neither fire button.
qv_sample_run(sample_fire_flight_end 2860 fire_flight_end.txt)
set_property(TEST run_sample_fire_flight_end APPEND PROPERTY ENVIRONMENT "QV_RUN_SAVE_FROM=${qv_runs_dir}/sample_front_end")
set_property(TEST run_sample_fire_flight_end APPEND PROPERTY FIXTURES_REQUIRED run_sample_front_end)
qv_sample_check(quorvel_fires_through_the_flights_end_into_the_screens_after_it sample_fire_flight_end
                sample_fire_flight_end_expected.txt)
