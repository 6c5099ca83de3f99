# The eyes and their path props are made by the test fixtures of the look-at target, whose
# failure reports come from GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
