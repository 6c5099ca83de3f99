#include "kit/renderer/NiImageConverter.h"

#include "kit/renderer/NiPixelData.h"
#include "kit/system/NiPath.h"

NiPointer<NiImageConverter> NiImageConverter::ms_spConverter;
char* NiImageConverter::ms_pcPlatformSubDir = nullptr;

NiImageConverter::~NiImageConverter() {
  _NiFree(ms_pcPlatformSubDir);
  ms_pcPlatformSubDir = nullptr;
}

void NiImageConverter::_SDMInit(const NiMemObject* owner) {
  SetImageConverter(new (owner, nullptr, 0) NiImageConverter);
}

void NiImageConverter::_SDMShutdown() { ms_spConverter = nullptr; }

void NiImageConverter::ConvertFilenameToPlatformSpecific(const NiFixedString& in, NiFixedString& out) {
  if (!ms_pcPlatformSubDir) {
    out = in;
    return;
  }
  NiFilename name(in);
  name.SetPlatformSubDir(ms_pcPlatformSubDir);
  char path[260];
  if (name.GetFullPath(path, sizeof(path)))
    out = path;
  else
    out = in;
}

NiPixelData* NiImageConverter::ReadImageFile(const char*, NiPixelData*) { return nullptr; }

bool NiImageConverter::CanConvertPixelData(const NiPixelFormat& source, const NiPixelFormat& destination) const {
  return source == destination;
}

NiPixelData* NiImageConverter::ConvertPixelData(const NiPixelData& source, const NiPixelFormat& destination,
                                                NiPixelData* hint, bool) {
  if (source.GetPixelFormat() != destination) return nullptr;
  if (hint == &source) return hint;
  return new (&source, nullptr, 0) NiPixelData(source);
}
