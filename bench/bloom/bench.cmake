# OpenCV's image processing (Debian libopencv-imgproc-dev) is the peer of the glow bloom
# benchmark (bench only). The package has no CMake config of its own: find its parts.
find_path(QV_OPENCV_INCLUDE opencv2/imgproc.hpp PATHS /usr/include/opencv4)
find_library(QV_OPENCV_CORE NAMES opencv_core)
find_library(QV_OPENCV_IMGPROC NAMES opencv_imgproc)
if(NOT QV_OPENCV_INCLUDE OR NOT QV_OPENCV_CORE OR NOT QV_OPENCV_IMGPROC)
  message(FATAL_ERROR "OpenCV (libopencv-imgproc-dev) is needed for the glow bloom benchmark")
endif()
target_include_directories(${QV_BENCH_TARGET} SYSTEM PRIVATE ${QV_OPENCV_INCLUDE})
target_link_libraries(${QV_BENCH_TARGET} PRIVATE ${QV_OPENCV_IMGPROC} ${QV_OPENCV_CORE})
