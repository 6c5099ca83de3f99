# Trail tests share the gear fixture: clips, models and packs written with the dev tools.
target_link_libraries(${QV_TEST_TARGET} PRIVATE qv_devtools)
