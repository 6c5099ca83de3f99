#pragma once
// The kit's renderer for the console's graphics processor. This first version carries what
// code that draws beside it relies on: the render mode the renderer was set up with, and
// RestoreStates, which sends the renderer's cached graphics-processor states (alpha, fog,
// dither, stencil, depth, texture pipeline) again after foreign code has used the graphics
// processor. The state caches arrive with the renderer's drawing; until then there is
// nothing cached to send.
#include "platform/types.h"

class NiNGCRenderer {
 public:
  // The video render mode's fields that code drawing around the renderer reads.
  struct RenderMode {
    u16 fbWidth = 640;    // frame-buffer width
    u16 efbHeight = 480;  // embedded-frame-buffer height
    u16 viWidth = 640;    // display width
    u16 viHeight = 480;   // display height
    bool aa = false;      // anti-aliased
    u8 samplePattern[12][2] = {};
    u8 vfilter[7] = {0, 0, 21, 22, 21, 0, 0};
  };

  explicit NiNGCRenderer(const RenderMode& mode);
  ~NiNGCRenderer();
  NiNGCRenderer(const NiNGCRenderer&) = delete;
  NiNGCRenderer& operator=(const NiNGCRenderer&) = delete;

  // The renderer the display layer made, or null.
  static NiNGCRenderer* GetRenderer() { return ms_pkRenderer; }

  void RestoreStates();
  const RenderMode& GetRenderMode() const { return m_kRenderMode; }
  // How many times the states were sent again.
  u32 GetRestoreCount() const { return m_uiRestoreCount; }

 private:
  RenderMode m_kRenderMode;
  u32 m_uiRestoreCount;

  static NiNGCRenderer* ms_pkRenderer;
};
