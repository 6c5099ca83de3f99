# The animated model fixtures come from the dev tools writers.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
