# The window tests open a window on a virtual display of their own (Xvfb) and link the window.
# The tests ask the display server itself where the window is.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_platform_window X11)
# The program in a window: the title and the sample level, pixels read back from the window.
add_test(NAME run_window_sample
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_run.sh $<TARGET_FILE:quorvel> ${QV_DISC_DIR}
                 ${PROJECT_SOURCE_DIR}/data/sample/input/title_leaves.txt ${CMAKE_CURRENT_BINARY_DIR}/platform/window/window_run)
set_tests_properties(run_window_sample PROPERTIES ENVIRONMENT "${qv_test_env}")
# Button 1 held on the display before the program starts reaches the boot menu in a window.
add_test(NAME run_window_boot_menu_held
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/boot_menu_held.sh $<TARGET_FILE:quorvel> ${QV_DISC_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/platform/window/boot_menu_held)
set_tests_properties(run_window_boot_menu_held PROPERTIES ENVIRONMENT "${qv_test_env}")
# The window closed by its close box's message, destroyed by another program or cut off from its
# display, after Yes to the save question, and closed in play: one power press each, the save
# asked for finished first. One entry a run, so that the runs go side by side as far as the
# machine's cores allow (each draws every frame).
add_executable(close_message ${CMAKE_CURRENT_LIST_DIR}/close_message.c)
target_link_libraries(close_message PRIVATE X11)
foreach(run close-box destroyed destroyed-later display-lost display-lost-later close-box-in-play)
  string(REPLACE "-" "_" entry "${run}")
  add_test(NAME run_window_close_${entry}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_close.sh $<TARGET_FILE:quorvel> ${QV_DISC_DIR}
                   ${PROJECT_SOURCE_DIR}/data/sample/input/quit_save.txt ${qv_runs_dir}/sample_quit_save
                   $<TARGET_FILE:close_message> ${CMAKE_CURRENT_BINARY_DIR}/platform/window/window_close/${run} ${run})
  set_tests_properties(run_window_close_${entry} PROPERTIES COST 1000 ENVIRONMENT "${qv_test_env}"
                       FIXTURES_REQUIRED run_sample_quit_save)
endforeach()
