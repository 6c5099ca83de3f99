#pragma once
// The base of every texture: a named object with the caller's format preferences, the
// renderer's copy of its image, and a place in the list of all live textures (oldest first).
#include "kit/main/NiObjectNET.h"
#include "kit/renderer/NiPixelFormat.h"

class NiColorA;
class NiPixelData;

class NiTexture : public NiObjectNET {
  NiDeclareRTTI;

 public:
  struct FormatPrefs {
    enum PixelLayout : u32 {
      PALETTIZED_8 = 0,
      HIGH_COLOR_16 = 1,
      TRUE_COLOR_32 = 2,
      COMPRESSED = 3,
      BUMPMAP = 4,
      PALETTIZED_4 = 5,
      PIX_DEFAULT = 6,
      SINGLE_COLOR_8 = 7,
      SINGLE_COLOR_16 = 8,
      SINGLE_COLOR_32 = 9,
      DOUBLE_COLOR_32 = 10,
      DOUBLE_COLOR_64 = 11,
      FLOAT_COLOR_64 = 12,
      FLOAT_COLOR_64_B = 13,
      FLOAT_COLOR_128 = 14,
    };
    enum AlphaFormat : u32 { ALPHA_NONE = 0, ALPHA_BINARY = 1, ALPHA_SMOOTH = 2, ALPHA_DEFAULT = 3 };
    enum MipFlag : u32 { MIP_NO = 0, MIP_YES = 1, MIP_DEFAULT = 2 };

    PixelLayout m_ePixelLayout = PIX_DEFAULT;
    AlphaFormat m_eAlphaFormat = ALPHA_DEFAULT;
    MipFlag m_eMipMapped = MIP_DEFAULT;
  };

  // The renderer's copy of a texture's image; renderers derive their data from it. It also
  // keeps the replacement images a renderer shows when a texture cannot become platform data.
  class RendererData : public NiObject {
   public:
    // Bit 31 marks a failure; the low bits give its kind (0 to 9).
    typedef u32 CreationFailure;
    static constexpr CreationFailure FAILURE_BIT = 0x80000000u;
    static constexpr u32 REPLACEMENT_KINDS = 10;
    typedef NiPixelData* (*TextureFailureCallback)(const NiMemObject* owner, CreationFailure failure);

    explicit RendererData(NiTexture* texture) : m_pkTexture(texture) {}
    NiTexture* GetTexture() const { return m_pkTexture; }
    u32 GetWidth() const { return m_uiWidth; }
    u32 GetHeight() const { return m_uiHeight; }
    const NiPixelFormat& GetPixelFormat() const { return m_kPixelFormat; }

    // Null unless bit 31 is set; otherwise what the failure callback makes for the texture.
    static NiPixelData* GetReplacementData(NiTexture* texture, CreationFailure failure, bool unused = false);
    // The cached replacement of the failure's kind, built on first request; null for kinds
    // of 10 or more.
    static NiPixelData* DefaultTextureFailureCallback(const NiMemObject* owner, CreationFailure failure);
    // A 32 by 32 checkerboard of 16-pixel squares, colour A on the diagonal.
    static NiPixelData* MakeDataFromColors(const NiMemObject* owner, const NiColorA& a, const NiColorA& b,
                                           const NiPixelFormat& format, u32 faces);
    static void SetTextureFailureCallback(TextureFailureCallback callback) { ms_pfnTextureFailureCallback = callback; }
    static TextureFailureCallback GetTextureFailureCallback() { return ms_pfnTextureFailureCallback; }
    static const NiPixelFormat& GetReplacementFormat() { return ms_kReplacementFormat; }

    static void _SDMInit(const NiMemObject* owner);
    static void _SDMShutdown();

   protected:
    NiTexture* m_pkTexture;
    u32 m_uiWidth = 0;
    u32 m_uiHeight = 0;
    NiPixelFormat m_kPixelFormat;

    static NiPixelFormat ms_kReplacementFormat;
    static NiPointer<NiPixelData> ms_aspReplacementData[REPLACEMENT_KINDS];
    static TextureFailureCallback ms_pfnTextureFailureCallback;
  };

  NiTexture();
  ~NiTexture() override;

  virtual u32 GetWidth() const = 0;
  virtual u32 GetHeight() const = 0;
  // Stores the data, which the texture then owns.
  virtual void SetRendererData(RendererData* data) { m_pkRendererData = data; }
  virtual RendererData* GetRendererData() const { return m_pkRendererData; }

  const FormatPrefs& GetFormatPrefs() const { return m_kFormatPrefs; }
  void SetFormatPrefs(const FormatPrefs& prefs) { m_kFormatPrefs = prefs; }
  NiTexture* GetListNext() const { return m_pkNext; }
  NiTexture* GetListPrev() const { return m_pkPrev; }
  static NiTexture* GetListHead() { return ms_pkHead; }
  static NiTexture* GetListTail() { return ms_pkTail; }

  static NiCriticalSection ms_kTextureListCriticalSection;

 protected:
  FormatPrefs m_kFormatPrefs;
  RendererData* m_pkRendererData = nullptr;

 private:
  NiTexture* m_pkPrev = nullptr;
  NiTexture* m_pkNext = nullptr;
  static NiTexture* ms_pkHead;
  static NiTexture* ms_pkTail;
};
NiSmartPointer(NiTexture);
