# The DXT decoding benchmark measures against libsquish (Debian package libsquish-dev)
# decompressing the same blocks.
find_path(QV_SQUISH_INCLUDE squish.h)
find_library(QV_SQUISH NAMES squish)
if(NOT QV_SQUISH_INCLUDE OR NOT QV_SQUISH)
  message(FATAL_ERROR "libsquish (libsquish-dev) is needed for the image conversion benchmark")
endif()
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_SQUISH_INCLUDE})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_SQUISH})
# It decompresses on OpenMP threads: the benchmark holds it to one, as the kit decodes.
find_package(OpenMP REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE OpenMP::OpenMP_CXX)
