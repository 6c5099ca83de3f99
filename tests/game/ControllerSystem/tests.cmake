# The controller-mapping file reaches the controller system through a disc archive written
# with the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
