# The flying enemies' tests use the flying player's fixture, whose character parts come from
# text packs written with the dev tools.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
