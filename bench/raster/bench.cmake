# Mesa's llvmpipe through EGL and desktop OpenGL (Debian libegl-dev, libgl-dev,
# libgl1-mesa-dri) is the peer of the software rasteriser (bench only).
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
target_link_libraries(${QV_BENCH_TARGET} PRIVATE OpenGL::OpenGL OpenGL::EGL)
