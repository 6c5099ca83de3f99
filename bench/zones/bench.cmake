# The zone and rail benchmark builds its levels with the object tests' fixtures, whose failure
# reports come from GoogleTest; the rail's peer is Boost.Math's quadrature (header-only).
find_package(GTest REQUIRED)
find_path(QV_BOOST_QUADRATURE boost/math/quadrature/gauss_kronrod.hpp)
if(NOT QV_BOOST_QUADRATURE)
  message(FATAL_ERROR "bench/zones needs Boost.Math (Debian package libboost-math-dev)")
endif()
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
