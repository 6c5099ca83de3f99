#pragma once
// The base of every texture: a named object with the caller's format preferences, the
// renderer's copy of its image, and a place in the list of all live textures (oldest first).
#include "kit/main/NiObjectNET.h"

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

  // The renderer's copy of a texture's image; renderers derive their data from it.
  class RendererData : public NiObject {
   public:
    explicit RendererData(NiTexture* texture) : m_pkTexture(texture) {}
    NiTexture* GetTexture() const { return m_pkTexture; }
    u32 GetWidth() const { return m_uiWidth; }
    u32 GetHeight() const { return m_uiHeight; }

   protected:
    NiTexture* m_pkTexture;
    u32 m_uiWidth = 0;
    u32 m_uiHeight = 0;
  };

  NiTexture();
  ~NiTexture() override;

  virtual u32 GetWidth() const = 0;
  virtual u32 GetHeight() const = 0;
  // Stores the data, which the texture then owns.
  virtual void SetRendererData(RendererData* data) { m_pkRendererData = data; }
  virtual RendererData* GetRendererData() const { return m_pkRendererData; }

  const FormatPrefs& GetFormatPrefs() const { return m_kFormatPrefs; }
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
