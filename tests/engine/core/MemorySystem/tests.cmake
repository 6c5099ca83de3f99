# The death tests overrun and reuse heap blocks in the test bodies themselves, to show the
# sanitizer sees them: this folder keeps the address checks the other test folders leave out,
# and so cannot share their precompiled header.
if(QV_SANITIZE)
  target_compile_options(${QV_TEST_TARGET} PRIVATE -fsanitize=address)
  set_target_properties(${QV_TEST_TARGET} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
endif()
