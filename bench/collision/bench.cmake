# Bullet's collision world (libbullet-dev) and ODE's hash space (libode-dev) are the peers of
# the collision benchmark (bench only).
find_path(QV_BULLET_INCLUDE BulletCollision/BroadphaseCollision/btDbvt.h PATHS /usr/include/bullet)
find_library(QV_BULLET_COLLISION NAMES BulletCollision)
find_library(QV_BULLET_LINEARMATH NAMES LinearMath)
find_path(QV_ODE_INCLUDE ode/ode.h)
find_library(QV_ODE NAMES ode)
if(NOT QV_BULLET_INCLUDE OR NOT QV_BULLET_COLLISION OR NOT QV_BULLET_LINEARMATH OR NOT QV_ODE_INCLUDE OR NOT QV_ODE)
  message(FATAL_ERROR "Bullet (libbullet-dev) and ODE (libode-dev) are needed for the collision benchmark")
endif()
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_BULLET_INCLUDE} ${QV_ODE_INCLUDE})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_BULLET_COLLISION} ${QV_BULLET_LINEARMATH} ${QV_ODE})
# Bullet's inline vector code trips GCC's maybe-uninitialized analysis when instantiated here.
target_compile_options(${QV_BENCH_TARGET} PRIVATE -Wno-maybe-uninitialized)
