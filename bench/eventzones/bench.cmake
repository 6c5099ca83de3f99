# The event-zone benchmark builds its level with the zone tests' fixture, whose failure
# reports come from GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
