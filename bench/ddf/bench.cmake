# The DDF benchmark measures against tinyxml2: the same archetypes written as XML, with the
# inheritance resolved by the reader, as a user would do without the DDF language.
find_library(QV_TINYXML2_LIBRARY NAMES tinyxml2 REQUIRED)
find_path(QV_TINYXML2_INCLUDE tinyxml2.h REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_TINYXML2_LIBRARY})
target_include_directories(${QV_BENCH_TARGET} PRIVATE ${QV_TINYXML2_INCLUDE})
