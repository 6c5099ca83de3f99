# Hull data files on a test disc are packed with the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
