# The trail-node tests give a projectile a model written with the dev tools.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
