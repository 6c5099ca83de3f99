# The pack writer dev tool's output is checked against the engine's own reader and writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
