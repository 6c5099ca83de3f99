# The sample rail level is loaded from a DDF pack written with the dev tools.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
