#include "kit/renderer/NiImageConverter.h"

#include <cstring>

#include "kit/renderer/NiPixelData.h"
#include "kit/system/NiFile.h"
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

NiFile* NiImageConverter::OpenImageFile(const char* path) {
  NiFile* file = NiFile::GetFile(path, NiFile::OPEN_READ, FILE_BUFFER_SIZE);
  if (file && !*file) {
    delete file;
    return nullptr;
  }
  return file;
}

bool NiImageConverter::ReadImageFileInfo(const char* path, NiPixelFormat& format, bool& mipmapped, u32& width,
                                         u32& height, u32& faces) {
  if (!path) return false;
  NiFilename name(path);
  if (!m_kNIFReader.CanReadFile(name.GetExt())) return false;
  NiFile* file = OpenImageFile(path);
  if (!file) return false;
  const bool read = m_kNIFReader.ReadHeader(*file, width, height, format, mipmapped, faces);
  delete file;
  return read;
}

NiPixelData* NiImageConverter::ReadImageFile(const char* path, NiPixelData* hint) {
  if (!path) return nullptr;
  NiFilename name(path);
  if (!m_kNIFReader.CanReadFile(name.GetExt())) return nullptr;
  NiFile* file = OpenImageFile(path);
  if (!file) return nullptr;
  NiPixelData* data = m_kNIFReader.ReadFile(*file, hint);
  delete file;
  return data;
}

bool NiImageConverter::CanConvertPixelData(const NiPixelFormat& source, const NiPixelFormat& destination) const {
  return source == destination;
}

NiPixelData* NiImageConverter::ConvertPixelData(const NiPixelData& source, const NiPixelFormat& destination,
                                                NiPixelData* hint, bool) {
  if (source.GetPixelFormat() != destination) return nullptr;
  if (hint == &source) return hint;
  if (hint && hint->GetPixelFormat() == destination && hint->GetWidth(0) == source.GetWidth(0) &&
      hint->GetHeight(0) == source.GetHeight(0) && hint->GetNumMipmapLevels() <= source.GetNumMipmapLevels()) {
    for (u32 l = 0; l < hint->GetNumMipmapLevels(); ++l) {
      const u32 bytes = source.GetSizeInBytes(l);
      if (hint->GetSizeInBytes(l) >= bytes && bytes) std::memcpy(hint->GetPixels(l), source.GetPixels(l), bytes);
    }
    if (const NiPalette* palette = source.GetPalette()) {
      if (NiPalette* own = hint->GetPalette())
        *own = *palette;
      else
        hint->SetPalette(new (&source, nullptr, 0) NiPalette(*palette));
    }
    return hint;
  }
  return new (&source, nullptr, 0) NiPixelData(source);
}
