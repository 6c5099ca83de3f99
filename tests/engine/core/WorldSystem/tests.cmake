# Archives for the light-map texture tests are made with the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
