# The gear tests load clips, models and state-machine packs written with the dev tools.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
