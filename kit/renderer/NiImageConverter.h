#pragma once
// The process-wide image converter: exactly one is installed at a time. The kit installs a
// base converter at start-up and releases the installed one at shutdown; the display layer
// installs the development converter in between. The base converter reads NIF files that hold
// one pixel-data object and converts only between equal formats.
#include "kit/main/NiFixedString.h"
#include "kit/main/NiRefObject.h"
#include "kit/main/NiSmartPointer.h"
#include "kit/renderer/NiNIFImageReader.h"

class NiFile;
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

  // Path; out: format, more than one mipmap level, width, height, faces.
  virtual bool ReadImageFileInfo(const char* path, NiPixelFormat& format, bool& mipmapped, u32& width, u32& height,
                                 u32& faces);
  // New pixel data read from the file, or null.
  virtual NiPixelData* ReadImageFile(const char* path, NiPixelData* hint);
  // The base converter converts only between equal formats.
  virtual bool CanConvertPixelData(const NiPixelFormat& source, const NiPixelFormat& destination) const;
  // Pixel data in the destination format, or null: the source itself when it is the hint, the
  // hint refilled when it fits, otherwise a copy. The base converter ignores the mipmap flag.
  virtual NiPixelData* ConvertPixelData(const NiPixelData& source, const NiPixelFormat& destination,
                                        NiPixelData* hint, bool mipmap);

  static constexpr u32 FILE_BUFFER_SIZE = 32768;

 protected:
  // The file opened for reading, or null (a file that did not open is deleted).
  static NiFile* OpenImageFile(const char* path);

  NiNIFImageReader m_kNIFReader;

  static NiPointer<NiImageConverter> ms_spConverter;
  static char* ms_pcPlatformSubDir;
};
NiSmartPointer(NiImageConverter);
