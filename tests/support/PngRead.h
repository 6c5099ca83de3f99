// Reads a PNG as 8-bit RGB for comparisons with golden images.
#pragma once
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/types.h"

inline bool readPngRgb(const std::string& path, std::vector<u8>* rgb, u32* width, u32* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb->resize(PNG_IMAGE_SIZE(image));
  *width = image.width;
  *height = image.height;
  return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}
