# The XML benchmark measures against tinyxml2, the parser a user would pick instead.
find_library(QV_TINYXML2_LIBRARY NAMES tinyxml2 REQUIRED)
find_path(QV_TINYXML2_INCLUDE tinyxml2.h REQUIRED)
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_TINYXML2_INCLUDE})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_TINYXML2_LIBRARY})
# pugixml is measured beside it, as the other parser a user would weigh.
find_library(QV_PUGIXML_LIBRARY NAMES pugixml REQUIRED)
find_path(QV_PUGIXML_INCLUDE pugixml.hpp REQUIRED)
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_PUGIXML_INCLUDE})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_PUGIXML_LIBRARY})
