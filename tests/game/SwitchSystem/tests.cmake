# The switches load their state machines from text packs written with the dev tools' pack
# writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
