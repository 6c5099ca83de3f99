# Optimised as the libraries are: unoptimised, g++'s bounds check misreads the index of the
# small allocator's pointer-to-member calls. Its flags differ from the other test folders', so
# it cannot share their precompiled header.
target_compile_options(${QV_TEST_TARGET} PRIVATE $<$<CONFIG:Debug>:-O1>)
set_target_properties(${QV_TEST_TARGET} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
