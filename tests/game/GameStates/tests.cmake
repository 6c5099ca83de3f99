# The video state's movies are written by the movie dev tool.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
