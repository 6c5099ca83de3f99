# The standard hero benchmark builds its hero with the hero tests' fixture, whose failure
# reports come from GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
# The geared hero's disc is written under the build tree, as the tests' discs are.
target_compile_definitions(${QV_BENCH_TARGET} PRIVATE QV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}/hero")
