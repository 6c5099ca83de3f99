# Body data files reach the body system through text packs written with the dev tools.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
