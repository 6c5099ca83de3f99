# The enemies are built with the enemy tests' kind and fixture pieces, whose failure reports
# come from GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
