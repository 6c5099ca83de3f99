#pragma once
// The process-wide image converter: exactly one is installed at a time. The kit installs a
// base converter at start-up and releases the installed one at shutdown; the display layer
// installs its own in between. Reading image files and converting pixel data arrive with the
// pixel-data classes.
#include "kit/main/NiFixedString.h"
#include "kit/main/NiRefObject.h"
#include "kit/main/NiSmartPointer.h"

class NiPixelData;
class NiPixelFormat;

class NiImageConverter : public NiRefObject {
 public:
  NiImageConverter() = default;
  ~NiImageConverter() override;

  // The installed converter (no reference is added).
  static NiImageConverter* GetImageConverter() { return ms_spConverter; }
  // Releases the installed converter (deleting it when that was its last reference) and takes
  // a reference on the new one; installing the one already installed changes nothing.
  static void SetImageConverter(NiImageConverter* converter) { ms_spConverter = converter; }

  static void _SDMInit(const NiMemObject* owner);
  static void _SDMShutdown();

  // The name with the platform sub-directory inserted when one is set; otherwise the same
  // interned name.
  static void ConvertFilenameToPlatformSpecific(const NiFixedString& in, NiFixedString& out);

  // Reads an image file into new pixel data; the base converter reads no format and yields
  // null.
  virtual NiPixelData* ReadImageFile(const char* path, NiPixelData* reuse);
  // The base converter converts only between equal formats.
  virtual bool CanConvertPixelData(const NiPixelFormat& source, const NiPixelFormat& destination) const;
  // Pixel data in the destination format, or null: the source itself when it is the hint,
  // otherwise a copy.
  virtual NiPixelData* ConvertPixelData(const NiPixelData& source, const NiPixelFormat& destination,
                                        NiPixelData* hint, bool mipmap);

 protected:
  static NiPointer<NiImageConverter> ms_spConverter;
  static char* ms_pcPlatformSubDir;
};
