# The sample disc's DDF pack is built for the tests with the text-pack writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
