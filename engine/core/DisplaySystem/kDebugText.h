#pragma once
// A line of debug text drawn over every frame in the stroke font, and the one-word handle
// through which its owner changes it. The renderer keeps every live record in creation
// order; renderDebug lays out the visible ones.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kVectorF2.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "platform/types.h"

class kDebugTextData : public kObject {
 public:
  // Mode bits: neither normalised nor fraction means pixel mode.
  enum : u8 { eModeVisible = 0x80, eModeNormalised = 0x40, eModeFraction = 0x20 };
  // Layout flags of kRenderer::debugText.
  enum : u32 { eAlignLeft = 0x1, eAlignRight = 0x2, eAlignTop = 0x4, eAlignBottom = 0x8 };
  static constexpr float DEFAULT_SIZE = 16.0f;

  bool isVisible() const { return (m_mode & eModeVisible) != 0; }
  void setVisible(bool visible) {
    m_mode = static_cast<u8>(visible ? m_mode | eModeVisible : m_mode & ~eModeVisible);
  }
  // Each position setter also selects its mode, so the kind set last is the one drawn.
  void setPixelPosition(s32 x, s32 y) {
    m_x = x;
    m_y = y;
    setMode(0);
  }
  // 0..1 of the back buffer.
  void setFractionPosition(float x, float y) {
    m_fraction = kVectorF2(x, y);
    setMode(eModeFraction);
  }
  // -1..1 across the screen, y up.
  void setNormalisedPosition(float x, float y) {
    m_normalised = kVectorF2(x, y);
    setMode(eModeNormalised);
  }

  kColour m_colour = kColour::WHITE;
  kVectorF2 m_normalised;
  kString m_text;
  // Pixel position.
  s32 m_x = 0;
  s32 m_y = 0;
  kVectorF2 m_fraction;
  // Height in pixels.
  float m_size = DEFAULT_SIZE;
  ktPrimitiveMask<u32> m_alignment = eAlignLeft | eAlignTop;
  u8 m_mode = eModeVisible;

 private:
  void setMode(u8 positionMode) {
    m_mode = static_cast<u8>((m_mode & eModeVisible) | positionMode);
  }
};

class kDebugText {
 public:
  kDebugText() : m_pData(nullptr) {}
  explicit kDebugText(kDebugTextData* data) : m_pData(data) {}
  static kDebugText invalidHandle() { return kDebugText(); }

  bool isValid() const { return m_pData != nullptr; }
  kDebugTextData* getData() const { return m_pData; }
  // The record's fields, for a valid handle only.
  kDebugTextData* operator->() const { return m_pData; }

  bool operator==(const kDebugText& o) const { return m_pData == o.m_pData; }
  bool operator!=(const kDebugText& o) const { return m_pData != o.m_pData; }

 private:
  kDebugTextData* m_pData;
};
