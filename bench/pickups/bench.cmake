# The pickups are made by the object tests' level fixture, whose failure reports come from
# GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
