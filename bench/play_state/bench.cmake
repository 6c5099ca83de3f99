# The benchmark runs the game on the sample disc.
target_compile_definitions(${QV_BENCH_TARGET} PRIVATE QV_SAMPLE_DISC_DIR="${QV_DISC_DIR}")
