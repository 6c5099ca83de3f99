#pragma once
// Textures whose image comes from a source: an image file named in the stream, in-memory pixel
// data or pre-converted persistent data. A cube map is a source texture with six faces. File
// names are resolved while loading through the stream's search path and texture palette, so a
// texture the application already knows replaces the one being read.
#include "kit/main/NiFixedString.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiTexture.h"

class NiRenderer;
class NiSearchPath;

// Pre-converted texture data; the kit reads only its level-0 size.
class NiPersistentSrcTextureRendererData : public NiObject {
  NiDeclareRTTI;

 public:
  NiPersistentSrcTextureRendererData(u32 width, u32 height) : m_uiWidth(width), m_uiHeight(height) {}
  u32 GetWidth(u32 level = 0) const { return level == 0 ? m_uiWidth : 0; }
  u32 GetHeight(u32 level = 0) const { return level == 0 ? m_uiHeight : 0; }

 private:
  u32 m_uiWidth;
  u32 m_uiHeight;
};
NiSmartPointer(NiPersistentSrcTextureRendererData);

class NiSourceTexture : public NiTexture {
  NiDeclareRTTI;

 public:
  ~NiSourceTexture() override;

  // Null (and nothing kept) when preloading is on and the active renderer refuses the data.
  static NiSourceTexture* Create(const NiMemObject* owner, NiPixelData* data, FormatPrefs& prefs);
  static NiSourceTexture* Create(const NiMemObject* owner, NiPersistentSrcTextureRendererData* data,
                                 FormatPrefs& prefs);
  static NiObject* CreateObject(const NiMemObject* owner);

  u32 GetWidth() const override;
  u32 GetHeight() const override;
  virtual void LoadPixelDataFromFile();
  virtual void DestroyAppPixelData();
  // False only when an active renderer refuses the data.
  virtual bool CreateRendererData();

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void PostLinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  const NiFixedString& GetFilename() const { return m_kFilename; }
  const NiFixedString& GetPlatformSpecificFilename() const { return m_kPlatformFilename; }
  NiPixelData* GetSourcePixelData() const { return m_spSrcPixelData; }
  NiPersistentSrcTextureRendererData* GetPersistentSourceRendererData() const {
    return m_spPersistentSrcRendererData;
  }
  bool GetStatic() const { return m_bStatic; }
  void SetStatic(bool value) { m_bStatic = value; }
  bool GetAuxFlag() const { return m_bAuxFlag; }

  static bool ms_bPreload;
  static bool ms_bDestroyAppData;
  static FormatPrefs ms_kDefaultPrefs;

 protected:
  NiSourceTexture() = default;
  // Points the stream's search path at the platform name and replaces this texture by one the
  // palette knows, or registers it under the first candidate that exists.
  void ResolveExternalName(NiStream& stream);

  NiFixedString m_kFilename;
  NiFixedString m_kPlatformFilename;
  NiPersistentSrcTextureRendererDataPtr m_spPersistentSrcRendererData;
  NiPixelDataPtr m_spSrcPixelData;
  bool m_bStatic = true;
  bool m_bAuxFlag = false;
  bool m_bPersistentRendererData = false;
  // Whether the block read a link id.
  bool m_bLinkRead = false;
};
NiSmartPointer(NiSourceTexture);

class NiSourceCubeMap : public NiSourceTexture {
  NiDeclareRTTI;

 public:
  static constexpr u32 FACES = 6;

  // Null unless the data has exactly six faces, or when the renderer refuses it.
  static NiSourceCubeMap* Create(const NiMemObject* owner, NiPixelData* data, NiRenderer* renderer,
                                 FormatPrefs& prefs);

  void LoadPixelDataFromFile() override;
  bool CreateRendererData() override { return true; }
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  // Reads the six face images through the search path, then builds the cube map from them.
  bool LoadFromFiles(const char* f0, const char* f1, const char* f2, const char* f3, const char* f4,
                     const char* f5, NiSearchPath& path);
  // One six-face pixel data object from six single-face ones. False, leaving the texture as it
  // was, when a face is missing or differs from face 0 in format, size or level count.
  bool LoadFromPixelData(NiPixelData* const (&faces)[FACES]);

 protected:
  NiSourceCubeMap() = default;

  u32 m_uiUnused = 0;
  bool m_bOldLayout = false;
};
NiSmartPointer(NiSourceCubeMap);
