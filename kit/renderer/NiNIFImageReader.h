#pragma once
// Reads NIF files that hold exactly one pixel-data object. The stream keeps the objects of the
// last file read until the next read, so callers take their own reference to the result.
#include "kit/main/NiStream.h"
#include "kit/renderer/NiImageReader.h"

class NiNIFImageReader : public NiImageReader {
 public:
  NiNIFImageReader() : m_kStream(this) {}
  ~NiNIFImageReader() override = default;

  // ".nif" in any case.
  bool CanReadFile(const char* extension) const override;
  NiPixelData* ReadFile(NiFile& file, NiPixelData* hint) override;
  bool ReadHeader(NiFile& file, u32& width, u32& height, NiPixelFormat& format, bool& mipmapped,
                  u32& faces) override;

 private:
  NiStream m_kStream;
};
