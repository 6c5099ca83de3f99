# The streams are made with the dev tools' Vorbis encoder; the peer is stb_vorbis (Debian's libstb).
find_library(QV_BENCH_STB NAMES stb REQUIRED)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_BENCH_STB})
