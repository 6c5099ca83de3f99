# The camera-zone frame builds its level with the object tests' fixtures, whose failure
# reports come from GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
