# Models and font assets for the tests are packed with the dev tools' writers.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
