# Banks for the tests are written by the bank writer dev tool; bank manager tests read them
# through archives made with the PAK writer.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
# Stream tests make their Ogg Vorbis files with the dev tools' encoder.
