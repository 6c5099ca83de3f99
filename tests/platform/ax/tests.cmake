# The voices play sounds made by the dev tools' DSP-ADPCM encoder. Its source is compiled in
# rather than the dev tools library linked: that library brings the engine's memory system,
# which claims the arenas the tests place their sounds in.
target_sources(${QV_TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tools/src/devtools/DspAdpcmEncoder.cpp)
