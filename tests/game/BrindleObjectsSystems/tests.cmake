# Translation files reach the tests in archives written with the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
