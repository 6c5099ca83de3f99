# The peer of the flying enemy benchmark is GLM (header-only, Debian package libglm-dev):
# the same steering, roam and bank maths written with its vectors and quaternions.
find_path(QV_GLM_INCLUDE glm/glm.hpp)
if(QV_GLM_INCLUDE)
  target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_GLM_INCLUDE})
  target_compile_definitions(${QV_BENCH_TARGET} PRIVATE QV_BENCH_HAVE_GLM=1)
else()
  message(WARNING "GLM not found (install libglm-dev): the flying enemy benchmark runs without its peer")
endif()
# The rail level is built with the flying-enemy tests' fixture, whose failure reports come
# from GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
