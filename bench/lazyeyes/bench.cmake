# The eyes and their path props are made by the test fixtures of the look-at target, whose
# failure reports come from GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
# The path prop's model is read from a disc written under the build tree, as the tests' discs are;
# the benchmarks run inside one GoogleTest case, which names that disc.
target_compile_definitions(${QV_BENCH_TARGET} PRIVATE QV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}/lazyeyes")
