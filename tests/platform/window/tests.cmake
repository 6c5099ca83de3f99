# The window tests open a window on a virtual display of their own (Xvfb) and link the window.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_platform_window)
