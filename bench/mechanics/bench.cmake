# The mechanics benchmark builds its levels with the zone and spawner tests' fixtures, whose
# failure reports come from GoogleTest and whose headers name a test folder.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
target_compile_definitions(${QV_BENCH_TARGET} PRIVATE QV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/mechanics"
                                                      QV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}/mechanics")
