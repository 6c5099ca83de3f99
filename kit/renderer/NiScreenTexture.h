#pragma once
// A list of pixel-addressed screen rectangles, each with a texel offset and a colour, drawn
// with the base map of one texturing property.
#include "kit/main/NiColor.h"
#include "kit/main/NiObject.h"
#include "kit/main/NiSmartPointer.h"
#include "kit/main/NiTexturingProperty.h"

class NiScreenTexture : public NiObject {
  NiDeclareRTTI;

 public:
  struct ScreenRect {
    s16 m_sPixTop;     // negative: from the bottom edge of the screen
    s16 m_sPixLeft;    // negative: from the right edge
    u16 m_usPixWidth;
    u16 m_usPixHeight;
    u16 m_usTexTop;
    u16 m_usTexLeft;
    NiColorA m_kColor;
    bool operator==(const ScreenRect& o) const {
      return m_sPixTop == o.m_sPixTop && m_sPixLeft == o.m_sPixLeft && m_usPixWidth == o.m_usPixWidth &&
             m_usPixHeight == o.m_usPixHeight && m_usTexTop == o.m_usTexTop && m_usTexLeft == o.m_usTexLeft &&
             m_kColor.r == o.m_kColor.r && m_kColor.g == o.m_kColor.g && m_kColor.b == o.m_kColor.b &&
             m_kColor.a == o.m_kColor.a;
    }
  };

  explicit NiScreenTexture(NiTexturingProperty* texturing = nullptr);
  // Asks the active renderer to drop its data for the texture.
  ~NiScreenTexture() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  // Appends a rectangle (a full list doubles); false when there is no memory for it.
  bool AddNewScreenRect(s16 top, s16 left, u16 width, u16 height, u16 texTop, u16 texLeft,
                        const NiColorA& color = NiColorA::WHITE);
  void RemoveAllScreenRects() { m_uiCount = 0; }
  u32 GetNumScreenRects() const { return m_uiCount; }
  u32 GetScreenRectCapacity() const { return m_uiCapacity; }
  const ScreenRect& GetScreenRect(u32 i) const { return m_pkScreenRects[i]; }
  NiTexturingProperty* GetTexturingProperty() const { return m_spTexProp; }
  void SetTexturingProperty(NiTexturingProperty* texturing) { m_spTexProp = texturing; }

 protected:
  void CopyMembers(NiScreenTexture* clone, NiCloningProcess& process);
  bool Append(const ScreenRect& rect);

  ScreenRect* m_pkScreenRects = nullptr;
  u32 m_uiCapacity = 0;
  u32 m_uiCount = 0;
  NiTexturingPropertyPtr m_spTexProp;
  u16 m_usCloneValue = 0;
  u32 m_uiReserved = 0;
};
NiSmartPointer(NiScreenTexture);
