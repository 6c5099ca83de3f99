# The peer of the intersector benchmark is GLM (header-only, Debian package libglm-dev):
# its ray-sphere and ray-triangle tests and the textbook shape tests a GLM user would write.
find_path(QV_GLM_INCLUDE glm/glm.hpp)
if(QV_GLM_INCLUDE)
  target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_GLM_INCLUDE})
  target_compile_definitions(${QV_BENCH_TARGET} PRIVATE QV_BENCH_HAVE_GLM=1)
else()
  message(WARNING "GLM not found (install libglm-dev): the maths benchmark runs without its peer")
endif()
