# Clip and model-data fixtures come from the dev tools' writers; archives from the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
