#pragma once
// The kit's renderer for the console's graphics processor. This first version carries what
// code that draws beside it relies on: the GX render mode the renderer was set up with, and
// RestoreStates, which sends the renderer's cached graphics-processor states (alpha, fog,
// dither, stencil, depth, texture pipeline) again after foreign code has used the graphics
// processor. The state caches arrive with the renderer's drawing; until then there is
// nothing cached to send.
#include "platform/gx/gxRenderMode.h"
#include "platform/types.h"

class NiNGCRenderer {
 public:
  // The render mode is the caller's (or a standard one) and must outlive the renderer.
  explicit NiNGCRenderer(const GXRenderModeObj* mode);
  ~NiNGCRenderer();
  NiNGCRenderer(const NiNGCRenderer&) = delete;
  NiNGCRenderer& operator=(const NiNGCRenderer&) = delete;

  // The renderer the display layer made, or null.
  static NiNGCRenderer* GetRenderer() { return ms_pkRenderer; }

  void RestoreStates();
  // The video render mode in use, or null.
  const GXRenderModeObj* GetRenderMode() const { return m_pkRenderMode; }
  // How many times the states were sent again.
  u32 GetRestoreCount() const { return m_uiRestoreCount; }

 private:
  const GXRenderModeObj* m_pkRenderMode;
  u32 m_uiRestoreCount;

  static NiNGCRenderer* ms_pkRenderer;
};
