# The path props are posed by models written with the dev tools.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
