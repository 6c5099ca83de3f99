#pragma once
// An image that a renderer writes straight into its frame buffer, from pixel data or an image
// file read through the installed image converter when the renderer first needs it.
#include "kit/main/NiFixedString.h"
#include "kit/main/NiObject.h"
#include "kit/main/NiSmartPointer.h"
#include "kit/renderer/NiPixelData.h"

class NiBltSource : public NiObject {
  NiDeclareRTTI;

 public:
  // The renderer's form of the image; owned by the source.
  class RendererData : public NiMemObject {
   public:
    explicit RendererData(NiBltSource* source) : m_pkBltSource(source) {}
    virtual ~RendererData() = default;
    RendererData(const RendererData&) = delete;
    RendererData& operator=(const RendererData&) = delete;
    virtual u32 GetWidth() const = 0;
    virtual u32 GetHeight() const = 0;

    NiBltSource* m_pkBltSource;
  };

  explicit NiBltSource(NiPixelData* pixels) : m_spPixelData(pixels) {}
  explicit NiBltSource(const char* filename) : m_kFilename(filename) {}
  ~NiBltSource() override { delete m_pkRendererData; }

  const NiFixedString& GetFilename() const { return m_kFilename; }
  NiPixelData* GetSourcePixelData() const { return m_spPixelData; }
  RendererData* GetRendererData() const { return m_pkRendererData; }
  // Deletes the data held before.
  void SetRendererData(RendererData* data) {
    if (data != m_pkRendererData) delete m_pkRendererData;
    m_pkRendererData = data;
  }

 private:
  NiFixedString m_kFilename;
  NiPixelDataPtr m_spPixelData;
  RendererData* m_pkRendererData = nullptr;
};
NiSmartPointer(NiBltSource);
