# The throwable benchmark places its objects with the throwable enemy tests' support, whose
# failure reports come from GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
# The enemy tests' fixtures come with the asset tests' disc fixture, which names a folder.
target_compile_definitions(${QV_BENCH_TARGET} PRIVATE QV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}/throwables")
