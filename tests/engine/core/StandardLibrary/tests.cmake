# Optimised as the libraries are: unoptimised, g++'s bounds check misreads the index of the
# small allocator's pointer-to-member calls.
target_compile_options(${QV_TEST_TARGET} PRIVATE $<$<CONFIG:Debug>:-O1>)
