# Model and texture files for the visual tests are served from archives made with the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
