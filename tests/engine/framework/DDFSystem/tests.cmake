# DDF packs for the DDF system's tests are made with the text-pack writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
