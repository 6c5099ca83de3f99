# The peer of the rope benchmark is Bullet's soft body (libbullet-dev, bench only): a rope of
# the same nodes and masses stepped in a soft-body world at the same sub-step.
find_path(QV_BULLET_INCLUDE BulletSoftBody/btSoftBody.h PATHS /usr/include/bullet)
find_library(QV_BULLET_SOFTBODY NAMES BulletSoftBody)
find_library(QV_BULLET_DYNAMICS NAMES BulletDynamics)
find_library(QV_BULLET_COLLISION NAMES BulletCollision)
find_library(QV_BULLET_LINEARMATH NAMES LinearMath)
if(NOT QV_BULLET_INCLUDE OR NOT QV_BULLET_SOFTBODY OR NOT QV_BULLET_DYNAMICS OR NOT QV_BULLET_COLLISION
   OR NOT QV_BULLET_LINEARMATH)
  message(FATAL_ERROR "Bullet (libbullet-dev) is needed for the rope benchmark")
endif()
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_BULLET_INCLUDE})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_BULLET_SOFTBODY} ${QV_BULLET_DYNAMICS} ${QV_BULLET_COLLISION}
                                                 ${QV_BULLET_LINEARMATH})
# Bullet's inline vector code trips GCC's maybe-uninitialized analysis when instantiated here.
target_compile_options(${QV_BENCH_TARGET} PRIVATE -Wno-maybe-uninitialized)
