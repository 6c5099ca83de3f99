#pragma once
// What a renderer back end supports and draws to; the defaults are what the renderer
// facade reports when no back end exists.
#include "platform/types.h"

class kRendererParams {
 public:
  // Effect bits: what a back end supports (the flags) and what the game asks for.
  enum : u32 {
    eEffectShadowMaps = 0x01,
    eEffectProjectedShadows = 0x08,
    eEffectProjectedShadowBlur = 0x10,
    eEffectShaderBloom = 0x20,
    eEffectGlowBloom = 0x40,
    eEffectOcclusionQueries = 0x80,
  };

  kRendererParams() = default;
  kRendererParams(u32 flags, u32 width, u32 height, float aspect)
      : m_flags(flags), m_backBufferWidth(width), m_backBufferHeight(height), m_aspectRatio(aspect), m_valid(1) {}

  u32 getFlags() const { return m_flags; }
  u32 getBackBufferWidth() const { return m_backBufferWidth; }
  u32 getBackBufferHeight() const { return m_backBufferHeight; }
  float getAspectRatio() const { return m_aspectRatio; }
  bool isValid() const { return m_valid != 0; }
  // Dynamic (shadow-map) and projected shadows.
  bool hasDynamicShadows() const { return (m_flags & eEffectShadowMaps) != 0; }
  bool hasProjectedShadows() const { return (m_flags & eEffectProjectedShadows) != 0; }

 private:
  u32 m_flags = 0;
  u32 m_backBufferWidth = 0;
  u32 m_backBufferHeight = 0;
  float m_aspectRatio = 1.0f;
  u8 m_valid = 0;
};
