# The damage-zone benchmark builds its level with the object and state-engine tests' fixtures,
# whose failure reports come from GoogleTest; its peer composes the same transforms with GLM
# (header-only, Debian package libglm-dev).
find_package(GTest REQUIRED)
find_path(QV_GLM_INCLUDE glm/glm.hpp)
if(NOT QV_GLM_INCLUDE)
  message(FATAL_ERROR "bench/damagezones needs GLM (Debian package libglm-dev)")
endif()
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_GLM_INCLUDE})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE GTest::gtest)
