# The window's frame showing: the window library (and SDL) are linked to this folder alone.
target_link_libraries(${QV_BENCH_TARGET} PRIVATE qv_platform_window)
