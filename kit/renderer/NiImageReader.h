#pragma once
// The reader of one image file format. The image converters keep a list of them and ask each,
// by file extension, to read a whole image or its header from an open file.
#include "kit/renderer/NiPixelFormat.h"
#include "kit/system/NiCriticalSection.h"
#include "kit/system/NiMemObject.h"

class NiFile;
class NiPixelData;

class NiImageReader : public NiMemObject {
 public:
  NiImageReader() = default;
  virtual ~NiImageReader() = default;
  NiImageReader(const NiImageReader&) = delete;
  NiImageReader& operator=(const NiImageReader&) = delete;

  // Given an extension with its dot.
  virtual bool CanReadFile(const char* extension) const = 0;
  // New pixel data read from the open file, or null; the hint may be ignored.
  virtual NiPixelData* ReadFile(NiFile& file, NiPixelData* hint) = 0;
  // Width, height, format, whether there is more than one mipmap level, and the face count.
  virtual bool ReadHeader(NiFile& file, u32& width, u32& height, NiPixelFormat& format, bool& mipmapped,
                          u32& faces) = 0;

 protected:
  NiCriticalSection m_kReadCriticalSection;
};
