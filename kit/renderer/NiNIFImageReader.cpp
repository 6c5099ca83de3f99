#include "kit/renderer/NiNIFImageReader.h"

#include "kit/renderer/NiPixelData.h"
#include "kit/system/NiFile.h"
#include "kit/system/NiSystem.h"

bool NiNIFImageReader::CanReadFile(const char* extension) const {
  return extension && NiStricmp(extension, ".nif") == 0;
}

NiPixelData* NiNIFImageReader::ReadFile(NiFile& file, NiPixelData*) {
  // A load that fails before its header leaves the last file's objects behind.
  m_kStream.RemoveAllObjects();
  m_kStream.Load(&file);
  if (m_kStream.GetObjectCount() != 1) return nullptr;
  return NiDynamicCast(NiPixelData, m_kStream.GetObjectAt(0));
}

bool NiNIFImageReader::ReadHeader(NiFile& file, u32& width, u32& height, NiPixelFormat& format, bool& mipmapped,
                                  u32& faces) {
  NiPixelDataPtr data = ReadFile(file, nullptr);
  if (!data) return false;
  width = data->GetWidth(0);
  height = data->GetHeight(0);
  format = data->GetPixelFormat();
  mipmapped = data->GetNumMipmapLevels() > 1;
  faces = data->GetNumFaces();
  return true;
}
