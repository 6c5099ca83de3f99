# Player kinds load their body data and state machines from text packs written with the dev tools.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
