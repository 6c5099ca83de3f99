#include "kit/renderer/NiSourceTexture.h"

#include <cstring>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiImageConverter.h"
#include "kit/renderer/NiRenderer.h"
#include "kit/system/NiFile.h"
#include "kit/system/NiPath.h"

NiImplementRTTI(NiPersistentSrcTextureRendererData, NiObject);
NiImplementRTTI(NiSourceTexture, NiTexture);
NiImplementRTTI(NiSourceCubeMap, NiSourceTexture);

bool NiSourceTexture::ms_bPreload = true;
bool NiSourceTexture::ms_bDestroyAppData = false;
NiTexture::FormatPrefs NiSourceTexture::ms_kDefaultPrefs;

namespace {
constexpr u32 kNewLayoutVersion = NiStream::GetVersion(10, 0, 1, 4);
constexpr u32 kFixedNameVersion = NiStream::GetVersion(20, 1, 0, 1);
constexpr u32 kOldDefaultLayoutVersion = NiStream::GetVersion(3, 3, 0, 12);
constexpr u32 kMidDefaultLayoutVersion = NiStream::GetVersion(5, 0, 0, 0);
constexpr u32 kAuxFlagVersion = NiStream::GetVersion(10, 1, 0, 103);
constexpr u32 kPersistentVersion = NiStream::GetVersion(20, 2, 0, 4);
constexpr u32 kOldCubeMapVersion = NiStream::GetVersion(10, 3, 0, 5);


// Layout, mipmap and alpha as the stream orders them; older files stored the default layout
// under another number.
void niLoadPrefs(NiStream& stream, NiTexture::FormatPrefs& prefs) {
  const u32 version = stream.GetFileVersion();
  u32 layout = NiStreamLoadValue<u32>(stream);
  if ((version < kOldDefaultLayoutVersion && layout == 4) ||
      (version >= kOldDefaultLayoutVersion && version <= kMidDefaultLayoutVersion && layout == 5))
    layout = NiTexture::FormatPrefs::PIX_DEFAULT;
  prefs.m_ePixelLayout = static_cast<NiTexture::FormatPrefs::PixelLayout>(layout);
  prefs.m_eMipMapped = static_cast<NiTexture::FormatPrefs::MipFlag>(NiStreamLoadValue<u32>(stream));
  prefs.m_eAlphaFormat = static_cast<NiTexture::FormatPrefs::AlphaFormat>(NiStreamLoadValue<u32>(stream));
}

// The new texture, or null after destroying it (nothing references it yet).
template <class T>
T* niKeepIf(T* texture, bool keep) {
  if (keep) return texture;
  texture->IncRefCount();
  texture->DecRefCount();
  return nullptr;
}

bool niSamePrefs(const NiTexture::FormatPrefs& a, const NiTexture::FormatPrefs& b) {
  return a.m_ePixelLayout == b.m_ePixelLayout && a.m_eAlphaFormat == b.m_eAlphaFormat &&
         a.m_eMipMapped == b.m_eMipMapped;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// NiSourceTexture

NiSourceTexture::~NiSourceTexture() = default;

NiObject* NiSourceTexture::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiSourceTexture; }

NiSourceTexture* NiSourceTexture::Create(const NiMemObject* owner, NiPixelData* data, FormatPrefs& prefs) {
  NiSourceTexture* texture = new (owner, nullptr, 0) NiSourceTexture;
  if (!texture) return nullptr;
  texture->m_kFormatPrefs = prefs;
  texture->m_spSrcPixelData = data;
  return niKeepIf(texture, !ms_bPreload || texture->CreateRendererData());
}

NiSourceTexture* NiSourceTexture::Create(const NiMemObject* owner, NiPersistentSrcTextureRendererData* data,
                                         FormatPrefs& prefs) {
  NiSourceTexture* texture = new (owner, nullptr, 0) NiSourceTexture;
  if (!texture) return nullptr;
  texture->m_kFormatPrefs = prefs;
  texture->m_spPersistentSrcRendererData = data;
  texture->m_bPersistentRendererData = true;
  return niKeepIf(texture, !ms_bPreload || texture->CreateRendererData());
}

bool NiSourceTexture::CreateRendererData() {
  NiRenderer* renderer = NiRenderer::GetRenderer();
  if (renderer && !renderer->CreateSourceTextureRendererData(this)) return false;
  if (ms_bDestroyAppData && m_pkRendererData && m_bStatic) DestroyAppPixelData();
  return true;
}

u32 NiSourceTexture::GetWidth() const {
  if (m_pkRendererData) return m_pkRendererData->GetWidth();
  if (m_spPersistentSrcRendererData) return m_spPersistentSrcRendererData->GetWidth(0);
  return m_spSrcPixelData ? m_spSrcPixelData->GetWidth(0) : 0;
}

u32 NiSourceTexture::GetHeight() const {
  if (m_pkRendererData) return m_pkRendererData->GetHeight();
  if (m_spPersistentSrcRendererData) return m_spPersistentSrcRendererData->GetHeight(0);
  return m_spSrcPixelData ? m_spSrcPixelData->GetHeight(0) : 0;
}

void NiSourceTexture::LoadPixelDataFromFile() {
  if (!m_kFilename.Exists() || m_spSrcPixelData || m_spPersistentSrcRendererData) return;
  if (NiImageConverter* converter = NiImageConverter::GetImageConverter())
    m_spSrcPixelData = converter->ReadImageFile(m_kPlatformFilename, nullptr);
}

void NiSourceTexture::DestroyAppPixelData() { m_spSrcPixelData = nullptr; }

void NiSourceTexture::ResolveExternalName(NiStream& stream) {
  NiSearchPath* search = stream.GetSearchPath();
  if (!search) return;
  search->SetFilePath(m_kPlatformFilename);
  search->Reset();
  char path[NiSearchPath::PATH_SIZE];
  while (search->GetNextSearchPath(path, sizeof(path))) {
    // A palette that knows nothing may answer with the asking texture itself.
    NiTexture* known = stream.GetTexture(path, this);
    if (known && known != this) {
      m_kPlatformFilename = path;
      stream.ShareObject(known);
      return;
    }
  }
  search->Reset();
  while (search->GetNextSearchPath(path, sizeof(path))) {
    if (NiFile::Access(path, NiFile::OPEN_READ)) {
      m_kPlatformFilename = path;
      stream.SetTexture(path, this);
      return;
    }
  }
}

void NiSourceTexture::LoadBinary(NiStream& stream) {
  NiSourceTexturePtr hold = this;
  NiTexture::LoadBinary(stream);
  const u32 version = stream.GetFileVersion();
  const bool external = NiStreamLoadValue<u8>(stream) != 0;
  m_bLinkRead = false;
  if (version < kNewLayoutVersion) {
    if (external) {
      stream.LoadCStringAsFixedString(m_kFilename);
      m_spSrcPixelData = nullptr;
    } else {
      m_kFilename = NiFixedString();
      if (NiStreamLoadValue<u8>(stream) != 0) {
        stream.ReadLinkID();
        m_bLinkRead = true;
      }
    }
    m_spPersistentSrcRendererData = nullptr;
  } else {
    if (version < kFixedNameVersion)
      stream.LoadCStringAsFixedString(m_kFilename);
    else
      stream.LoadFixedString(m_kFilename);
    stream.ReadLinkID();
    m_bLinkRead = true;
  }
  if (m_kFilename.Exists()) NiImageConverter::ConvertFilenameToPlatformSpecific(m_kFilename, m_kPlatformFilename);
  if (!stream.IsMalformed()) {
    if (external) {
      ResolveExternalName(stream);
    } else if (m_kPlatformFilename.Exists()) {
      NiTexture* known = stream.GetTexture(m_kPlatformFilename, this);
      if (known && known != this)
        stream.ShareObject(known);
      else
        stream.SetTexture(m_kPlatformFilename, this);
    }
  }
  niLoadPrefs(stream, m_kFormatPrefs);
  m_bStatic = NiStreamLoadValue<u8>(stream) != 0;
  if (version >= kAuxFlagVersion) m_bAuxFlag = NiStreamLoadValue<u8>(stream) != 0;
  if (version >= kPersistentVersion) m_bPersistentRendererData = NiStreamLoadValue<u8>(stream) != 0;
}

void NiSourceTexture::LinkObject(NiStream& stream) {
  NiTexture::LinkObject(stream);
  if (!m_bLinkRead) return;
  NiObject* object = stream.GetObjectFromLinkID();
  if (stream.GetFileVersion() >= kPersistentVersion && m_bPersistentRendererData) {
    m_spPersistentSrcRendererData = NiDynamicCast(NiPersistentSrcTextureRendererData, object);
    m_spSrcPixelData = nullptr;
  } else {
    m_spSrcPixelData = NiDynamicCast(NiPixelData, object);
    m_spPersistentSrcRendererData = nullptr;
  }
}

void NiSourceTexture::PostLinkObject(NiStream&) {
  if (ms_bPreload) CreateRendererData();
}

bool NiSourceTexture::RegisterStreamables(NiStream& stream) {
  if (!NiTexture::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kFilename);
  if (m_spPersistentSrcRendererData)
    m_spPersistentSrcRendererData->RegisterStreamables(stream);
  else if (m_spSrcPixelData)
    m_spSrcPixelData->RegisterStreamables(stream);
  return true;
}

void NiSourceTexture::SaveBinary(NiStream& stream) {
  NiTexture::SaveBinary(stream);
  const bool external = !m_spSrcPixelData && !m_spPersistentSrcRendererData;
  NiStreamSaveBinary(stream, static_cast<u8>(external ? 1 : 0));
  stream.SaveFixedString(m_kFilename);
  if (m_bPersistentRendererData)
    stream.SaveLinkID(m_spPersistentSrcRendererData);
  else
    stream.SaveLinkID(m_spSrcPixelData);
  NiStreamSaveBinary(stream, static_cast<u32>(m_kFormatPrefs.m_ePixelLayout));
  NiStreamSaveBinary(stream, static_cast<u32>(m_kFormatPrefs.m_eMipMapped));
  NiStreamSaveBinary(stream, static_cast<u32>(m_kFormatPrefs.m_eAlphaFormat));
  NiStreamSaveBinary(stream, static_cast<u8>(m_bStatic ? 1 : 0));
  NiStreamSaveBinary(stream, static_cast<u8>(m_bAuxFlag ? 1 : 0));
  NiStreamSaveBinary(stream, static_cast<u8>(m_bPersistentRendererData ? 1 : 0));
}

bool NiSourceTexture::IsEqual(NiObject* other) {
  if (!NiTexture::IsEqual(other)) return false;
  auto* texture = static_cast<NiSourceTexture*>(other);
  if (!(m_kFilename == texture->m_kFilename)) return false;
  if (!m_spSrcPixelData != !texture->m_spSrcPixelData ||
      (m_spSrcPixelData && !m_spSrcPixelData->IsEqual(texture->m_spSrcPixelData)))
    return false;
  if (!m_spPersistentSrcRendererData != !texture->m_spPersistentSrcRendererData ||
      (m_spPersistentSrcRendererData &&
       !m_spPersistentSrcRendererData->IsEqual(texture->m_spPersistentSrcRendererData)))
    return false;
  return niSamePrefs(m_kFormatPrefs, texture->m_kFormatPrefs) && m_bStatic == texture->m_bStatic &&
         m_bAuxFlag == texture->m_bAuxFlag && m_bPersistentRendererData == texture->m_bPersistentRendererData;
}

// ---------------------------------------------------------------------------------------------
// NiSourceCubeMap

NiSourceCubeMap* NiSourceCubeMap::Create(const NiMemObject* owner, NiPixelData* data, NiRenderer* renderer,
                                         FormatPrefs& prefs) {
  if (!data || data->GetNumFaces() != FACES) return nullptr;
  NiSourceCubeMap* cube = new (owner, nullptr, 0) NiSourceCubeMap;
  if (!cube) return nullptr;
  cube->m_uiUnused = 0;
  cube->m_kFormatPrefs = prefs;
  cube->m_spSrcPixelData = data;
  return niKeepIf(cube, !renderer || renderer->CreateSourceCubeMapRendererData(cube));
}

void NiSourceCubeMap::LoadPixelDataFromFile() {
  if (!m_kPlatformFilename.Exists() || m_spSrcPixelData) return;
  if (NiImageConverter* converter = NiImageConverter::GetImageConverter())
    m_spSrcPixelData = converter->ReadImageFile(m_kPlatformFilename, nullptr);
}

void NiSourceCubeMap::LoadBinary(NiStream& stream) {
  m_bOldLayout = stream.GetFileVersion() <= kOldCubeMapVersion;
  if (!m_bOldLayout) {
    NiSourceTexture::LoadBinary(stream);
    return;
  }
  NiTexture::LoadBinary(stream);
  const bool external = NiStreamLoadValue<u8>(stream) != 0;
  NiFixedString names[FACES];
  for (NiFixedString& name : names) stream.LoadCStringAsFixedString(name);
  for (u32 f = 0; f < FACES; ++f) stream.ReadLinkID();
  if (external && !stream.IsMalformed() && stream.GetSearchPath())
    LoadFromFiles(names[0], names[1], names[2], names[3], names[4], names[5], *stream.GetSearchPath());
  niLoadPrefs(stream, m_kFormatPrefs);
  m_bStatic = NiStreamLoadValue<u8>(stream) != 0;
}

void NiSourceCubeMap::LinkObject(NiStream& stream) {
  if (!m_bOldLayout) {
    NiSourceTexture::LinkObject(stream);
    return;
  }
  NiTexture::LinkObject(stream);
  NiPixelData* faces[FACES];
  for (NiPixelData*& face : faces) face = NiDynamicCast(NiPixelData, stream.GetObjectFromLinkID());
  if (!m_spSrcPixelData) LoadFromPixelData(faces);
}

bool NiSourceCubeMap::IsEqual(NiObject* other) { return NiSourceTexture::IsEqual(other); }

bool NiSourceCubeMap::LoadFromFiles(const char* f0, const char* f1, const char* f2, const char* f3, const char* f4,
                                    const char* f5, NiSearchPath& search) {
  const char* names[FACES] = {f0, f1, f2, f3, f4, f5};
  NiPixelDataPtr faces[FACES];
  NiImageConverter* converter = NiImageConverter::GetImageConverter();
  for (u32 f = 0; f < FACES; ++f) {
    if (!names[f] || !converter) continue;
    const u32 length = static_cast<u32>(std::strlen(names[f]));
    char* name = static_cast<char*>(_NiMalloc(length + 1, NI_MEM_ALIGNMENT, this, nullptr, 0));
    if (!name) continue;
    std::memcpy(name, names[f], length + 1);
    NiPath::Standardize(name);
    search.SetFilePath(name);
    search.Reset();
    char path[NiSearchPath::PATH_SIZE];
    while (search.GetNextSearchPath(path, sizeof(path))) {
      if (NiFile::Access(path, NiFile::OPEN_READ)) {
        faces[f] = converter->ReadImageFile(path, nullptr);
        break;
      }
    }
    _NiFree(name);
  }
  NiPixelData* const raw[FACES] = {faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]};
  return LoadFromPixelData(raw);
}

bool NiSourceCubeMap::LoadFromPixelData(NiPixelData* const (&faces)[FACES]) {
  const NiPixelData* first = faces[0];
  if (!first || first->GetNumMipmapLevels() == 0) return false;
  for (const NiPixelData* face : faces) {
    if (!face || face->GetPixelFormat() != first->GetPixelFormat() || face->GetWidth(0) != first->GetWidth(0) ||
        face->GetHeight(0) != first->GetHeight(0) || face->GetNumMipmapLevels() != first->GetNumMipmapLevels())
      return false;
  }
  NiPixelDataPtr cube = new (this, nullptr, 0) NiPixelData(first->GetWidth(0), first->GetHeight(0),
                                                           first->GetPixelFormat(), first->GetNumMipmapLevels(), FACES);
  if (!cube || cube->GetNumFaces() != FACES) return false;
  for (u32 f = 0; f < FACES; ++f)
    for (u32 l = 0; l < cube->GetNumMipmapLevels(); ++l)
      if (cube->GetSizeInBytes(l) >= faces[f]->GetSizeInBytes(l))
        std::memcpy(cube->GetPixels(l, f), faces[f]->GetPixels(l), faces[f]->GetSizeInBytes(l));
  m_spSrcPixelData = cube;
  return true;
}
