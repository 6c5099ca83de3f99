# The script corpus runs through the sq runner.
add_dependencies(${QV_TEST_TARGET} sq)
target_compile_definitions(${QV_TEST_TARGET} PRIVATE QV_SQ_RUNNER="$<TARGET_FILE:sq>")
