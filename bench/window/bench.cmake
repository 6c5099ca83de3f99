# The window's frame showing: the window library (and SDL) are linked to this folder alone.
# The whole sample level in a window runs the game with the sample's kinds on the sample disc.
target_link_libraries(${QV_BENCH_TARGET} PRIVATE qv_platform_window qv_sample)
target_compile_definitions(${QV_BENCH_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
